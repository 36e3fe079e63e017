#pragma once
// Bundles that travel compressed: the file B + ".7z" holds B as an LZMA-alone stream (5 property
// bytes, the length as 8 bytes little-endian, the data). Pure file work; main thread or a worker.
#include <string>

class Compress {
public:
    static constexpr const char* EXTENSION = ".7z";

    static bool IsCompressFile(const std::string& name); // contains ".7z"
    static std::string GetCompressFileName(const std::string& name); // name + ".7z"
    static std::string GetDefaultFileName(const std::string& name); // every ".7z" removed

    // `out` defaults to the compressed name of `in`. False (logged) when `in` is missing or writing fails.
    static bool CompressFile(const std::string& in, const std::string& out = {});
    static bool CompressFileLZMA(const std::string& in, const std::string& out);
    // `out` defaults to the plain name of `in`; replaces an existing file. False (logged) when `in` is
    // missing or does not decode; nothing is left at `out` then.
    static bool DecompressFile(const std::string& in, const std::string& out = {});
    static bool DecompressFileLZMA(const std::string& in, const std::string& out);
};
