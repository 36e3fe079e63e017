/*
 * Turns an error code into readable text for messages, going through one switch whose labels
 * repeat the enumerator names.
 */
#include "content/emErrorCode.h"

std::string emErrorCodeName(emErrorCode code) {
    // There is no default branch, so a compiler that checks enum switches can point out an
    // enumerator added without its text.
    switch (code) {
    case emErrorCode::None: return "None";
    case emErrorCode::ParameterError: return "ParameterError";
    case emErrorCode::TimeOut: return "TimeOut";
    case emErrorCode::PreprocessError: return "PreprocessError";
    case emErrorCode::LoadMainManifestFailed: return "LoadMainManifestFailed";
    case emErrorCode::LoadResourcesManiFestFailed: return "LoadResourcesManiFestFailed";
    case emErrorCode::LoadResourcesPackagesFailed: return "LoadResourcesPackagesFailed";
    case emErrorCode::LoadNewMainManifestFailed: return "LoadNewMainManifestFailed";
    case emErrorCode::LoadNewResourcesManiFestFailed: return "LoadNewResourcesManiFestFailed";
    case emErrorCode::NotFindAssetBundle: return "NotFindAssetBundle";
    case emErrorCode::InvalidURL: return "InvalidURL";
    case emErrorCode::ServerNoResponse: return "ServerNoResponse";
    case emErrorCode::DownloadFailed: return "DownloadFailed";
    case emErrorCode::DownloadMainConfigFileFailed: return "DownloadMainConfigFileFailed";
    case emErrorCode::DownloadAssetBundleFailed: return "DownloadAssetBundleFailed";
    case emErrorCode::InvalidPackageName: return "InvalidPackageName";
    }
    // Reached only by a value cast from a number that has no enumerator: 101 gives
    // "LoadMainManifestFailed", while 7 comes back as "7".
    return std::to_string(static_cast<int>(code));
}
