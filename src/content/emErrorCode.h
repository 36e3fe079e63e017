#pragma once
// Error codes the bundle managers and the downloaders report.
#include <string>

enum class emErrorCode : int {
    None = 0,
    ParameterError = 1,
    TimeOut = 2,
    PreprocessError = 3,
    LoadMainManifestFailed = 101,
    LoadResourcesManiFestFailed = 102,
    LoadResourcesPackagesFailed = 103,
    LoadNewMainManifestFailed = 104,
    LoadNewResourcesManiFestFailed = 105,
    NotFindAssetBundle = 201,
    InvalidURL = 1001,
    ServerNoResponse = 1002,
    DownloadFailed = 1003,
    DownloadMainConfigFileFailed = 1004,
    DownloadAssetBundleFailed = 1005,
    InvalidPackageName = 2001,
};

// The code's own name ("LoadMainManifestFailed"), as the managers' warnings show it; the number for an unknown value.
std::string emErrorCodeName(emErrorCode code);
