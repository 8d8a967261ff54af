#pragma once

#include <string>

#include "run/ImageAnalysis.hpp"

namespace chromosome_analyze {

/// The script report.html loads to show one image: it hands the page the image's report entry
/// (`entryLine`, its JSON line), each chromosome's profile series and its straightened picture
/// as a PNG data URL.
std::string pageDataScript(const ImageResult& image, const std::string& entryLine);

/// `bytes` in base64 (RFC 4648, padded).
std::string base64(const std::vector<unsigned char>& bytes);

} // namespace chromosome_analyze
