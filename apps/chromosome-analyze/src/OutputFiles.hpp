#pragma once

#include <string>

namespace chromosome_analyze {

/// The run's report in the output folder.
constexpr const char* kRunReportFile = "report.json";

/// The one-line JSON report of the image whose outputs are named `outputName`.
std::string imageReportFile(const std::string& outputName);

/// The overlay picture of the image whose outputs are named `outputName`.
std::string overlayFile(const std::string& outputName);

/// The profile plot of chromosome `id` of the image whose outputs are named `outputName`.
std::string profilePlotFile(const std::string& outputName, int id);

} // namespace chromosome_analyze
