/*
 * Builds output file names by adding fixed suffixes to an image's output name, so distinct files
 * need distinct output names.
 */
#include "OutputFiles.hpp"

namespace chromosome_analyze {

std::string imageReportFile(const std::string& outputName) { return outputName + ".json"; }

std::string overlayFile(const std::string& outputName) { return outputName + "-overlay.png"; }

std::string profilePlotFile(const std::string& outputName, int id)
{
    return outputName + "-profile-" + std::to_string(id) + ".png";
}

} // namespace chromosome_analyze
