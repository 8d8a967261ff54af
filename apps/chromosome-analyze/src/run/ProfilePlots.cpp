#include "run/ProfilePlots.hpp"

#include <analysis/Analysis.hpp>

#include "output/OutputFiles.hpp"
#include "output/Subfolder.hpp"
#include "report/ProfilePlot.hpp"
#include "run/Interruption.hpp"

namespace chromosome_analyze {

std::string writeProfilePlots(const ImageResult& result, const std::filesystem::path& outDir)
{
    const Subfolder folder(outDir, profilesFolder(result.outputName));
    if (!folder.error().empty())
        return "cannot write the profile plots: " + folder.error();
    // A chromosome of an earlier run of the image may be gone, or numbered otherwise now.
    folder.removeFiles(isProfilePlotName);
    const std::string imageName = std::filesystem::path(result.file).filename().string();
    std::string firstError;
    for (const ChromosomeResult& chromosome : result.chromosomes) {
        // An image of hundreds of chromosomes takes seconds to plot; a stop must not wait for it.
        if (stopSignal() != 0)
            return kStoppedError;
        cv::Mat plot = drawProfilePlot(chromosome, imageName);
        if (plot.empty())
            continue;
        const std::string error = writeSpentPicture(folder.descriptor(), folder.path(), profilePlotFile(chromosome.id),
                                                    std::move(plot), NameSync::byLaterCommit);
        if (firstError.empty())
            firstError = error;
    }
    // One folder sync for all the plots' names, before the image's own file lists them.
    if (firstError.empty())
        firstError = syncNames(folder.descriptor(), folder.path());
    return firstError;
}

} // namespace chromosome_analyze
