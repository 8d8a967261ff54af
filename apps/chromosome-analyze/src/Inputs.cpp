/*
 * Turns input strings into a list of jobs. Folders are expanded into the images directly inside
 * them, then each image is given an output name unique within the run and, where masks are given,
 * a mask path. The list's order decides which of two clashing images keeps its plain name, and
 * names are matched to images by index.
 */
#include "Inputs.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <set>

#include "OutputFiles.hpp"

namespace chromosome_analyze {

namespace {

constexpr std::array<const char*, 6> kImageExtensions{".png", ".tif", ".tiff", ".jpg", ".jpeg", ".bmp"};

bool hasImageExtension(const std::filesystem::path& path)
{
    std::string extension = path.extension().string();
    // The lambda takes unsigned char because tolower is undefined for negative char values.
    // "Spread.TIF" is compared as ".tif".
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return std::find(kImageExtensions.begin(), kImageExtensions.end(), extension) != kImageExtensions.end();
}

std::vector<std::filesystem::path> imagesInFolder(const std::filesystem::path& folder)
{
    std::vector<std::filesystem::path> images;
    std::error_code error;
    // A folder that cannot be opened sets `error` and yields an end iterator, so it contributes no
    // images.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        std::error_code ignored;
        if (!entry.is_directory(ignored) && hasImageExtension(entry.path()))
            images.push_back(entry.path());
    }
    // Directory order is unspecified; sorting keeps job order and output names repeatable.
    std::sort(images.begin(), images.end());
    return images;
}

} // namespace

std::vector<std::filesystem::path> expandInputs(const std::vector<std::string>& inputs)
{
    std::vector<std::filesystem::path> images;
    for (const std::string& input : inputs) {
        std::error_code ignored;
        if (std::filesystem::is_directory(input, ignored)) {
            const auto found = imagesInFolder(input);
            images.insert(images.end(), found.begin(), found.end());
        } else {
            // Kept whatever its extension, even when nothing exists at that path.
            images.emplace_back(input);
        }
    }
    return images;
}

std::vector<std::string> outputNames(const std::vector<std::filesystem::path>& images)
{
    // An image named like the run's report would overwrite it.
    std::set<std::string> taken{std::filesystem::path(kRunReportFile).stem().string()};
    std::vector<std::string> names;
    for (const std::filesystem::path& image : images) {
        const std::string stem = image.stem().string();
        std::string name = stem;
        // With a.png and a.tif the names are "a" and "a-2"; report.png becomes "report-2".
        for (int copy = 2; taken.count(name) != 0; ++copy)
            name = stem + "-" + std::to_string(copy);
        taken.insert(name);
        names.push_back(name);
    }
    return names;
}

std::vector<ImageJob> makeJobs(const std::vector<std::filesystem::path>& images, const std::filesystem::path& mask,
                               const std::filesystem::path& maskFolder)
{
    const std::vector<std::string> names = outputNames(images);
    std::vector<ImageJob> jobs;
    for (std::size_t i = 0; i < images.size(); ++i) {
        // A single mask takes precedence over the folder and goes to every job; with neither, the
        // mask path stays empty.
        const bool fromFolder = mask.empty() && !maskFolder.empty();
        jobs.push_back({images[i], fromFolder ? maskFolder / images[i].filename() : mask, names[i]});
    }
    return jobs;
}

} // namespace chromosome_analyze
