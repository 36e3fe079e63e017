#pragma once
// Records to JSON texts and files through their declared fields, in declaration order. Safe anywhere;
// nothing throws.
#include <string>

#include "engine/core/Log.h"
#include "engine/json/FieldReflection.h"
#include "engine/json/Json.h"
#include "foundation/FileHelper.h"

class SimpleJsonWriter {
public:
    // Compact JSON of the record in `str`.
    template <engine::Reflected T>
    static bool WriteToString(const T& json, std::string& str) {
        str = engine::DumpJson(T::Fields().Write(&json));
        return true;
    }
    static bool WriteToString(const engine::Json& json, std::string& str) {
        str = engine::DumpJson(json);
        return true;
    }
    // Creates the file's folder and writes the text as UTF-8 without a byte-order mark, replacing the
    // file. False (logged) when it cannot be written.
    template <class T>
    static bool WriteToFile(const T& json, const std::string& file_name) {
        std::string text;
        if (!WriteToString(json, text)) return false;
        if (!FileHelper::WriteTextToFile(file_name, text)) {
            engine::LogError("SimpleJsonWriter: cannot write " + file_name);
            return false;
        }
        return true;
    }
};
