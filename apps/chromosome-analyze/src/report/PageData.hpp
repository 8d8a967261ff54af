#pragma once

#include <optional>
#include <string>
#include <vector>

#include "report/Karyogram.hpp"
#include "run/ImageAnalysis.hpp"

namespace chromosome_analyze {

/// The script report.html loads to show one image: it hands the page the image's report entry
/// (`entryLine`, its JSON line), each chromosome's profile series and where its straightened
/// picture is: its box on the karyogram sheet when `onSheet` places it, else the picture itself
/// as a PNG data URL.
std::string pageDataScript(const ImageResult& image, const std::string& entryLine,
                           const std::vector<KaryogramPlacement>& onSheet);

/// `script`, the page data of the image once named `oldName` with the entry `oldLine`, for the
/// same image named `newName` with the entry `newLine`; none when `script` does not start so.
std::optional<std::string> renamedPageData(const std::string& script, const std::string& oldName,
                                           const std::string& oldLine, const std::string& newName,
                                           const std::string& newLine);

/// `bytes` in base64 (RFC 4648, padded).
std::string base64(const std::vector<unsigned char>& bytes);

} // namespace chromosome_analyze
