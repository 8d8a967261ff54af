/*
 * Turns command line paths into analysis jobs. expandInputs() replaces folders by the images in
 * them, and makeJobs() pairs each path of such a list with a mask and a unique output name. Order
 * matters throughout, because the numbers given to repeated names follow it.
 */
#include "run/Inputs.hpp"

#include <algorithm>
#include <array>
#include <cctype>

#include "output/OutputFiles.hpp"
#include "output/OutputFolder.hpp"
#include "output/OutputName.hpp"
#include "output/PathText.hpp"

namespace chromosome_analyze {

namespace {

constexpr std::array<const char*, 9> kImageExtensions{".png", ".tif", ".tiff", ".jpg", ".jpeg",
                                                      ".bmp", ".pgm", ".ppm",  ".pnm"};

bool hasImageExtension(const std::filesystem::path& path)
{
    std::string extension = path.extension().string();
    // The lambda takes unsigned char because tolower() is undefined for negative values, which
    // bytes outside ASCII can have as plain char.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return std::find(kImageExtensions.begin(), kImageExtensions.end(), extension) != kImageExtensions.end();
}

// An overlay or profile plot this program wrote beside its image's per-image file.
bool isOwnPicture(const std::filesystem::path& path)
{
    // The name alone does not exclude a file: it is skipped only when the matching per-image
    // report lies beside it, so a user's image that happens to be named like a picture is kept.
    const std::optional<std::string> owner = pictureOwner(path.filename().string());
    return owner && isImageReport(path.parent_path() / imageReportFile(*owner));
}

std::vector<std::filesystem::path> imagesInFolder(const std::filesystem::path& folder)
{
    std::vector<std::filesystem::path> images;
    std::error_code error;
    // With an error code nothing is thrown here: an unreadable folder gives an empty list, and an
    // error on the way ends the loop with the images found so far.
    std::filesystem::directory_iterator it(folder, error);
    for (; !error && it != std::filesystem::directory_iterator(); it.increment(error)) {
        std::error_code ignored;
        if (!it->is_directory(ignored) && hasImageExtension(it->path()) && !isOwnPicture(it->path()))
            images.push_back(it->path());
    }
    // Directory order is unspecified; sorting makes the output names repeatable from run to run.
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
            // A folder that gives no image stays, so that the report says why.
            if (found.empty())
                images.emplace_back(input);
        } else {
            images.emplace_back(input);
        }
    }
    return images;
}

std::string takeFreeName(const std::string& name, std::unordered_set<std::string>& taken)
{
    // The number is added to the original name, not to the last candidate, so suffixes do not pile
    // up. Short stems a, a, a-2 become a, a-2, a-2-2, as the third finds its own name taken. The
    // loop ends only if fittedOutputName() keeps differently numbered names distinct.
    std::string candidate = fittedOutputName(name);
    for (int copy = 2; taken.count(candidate) != 0; ++copy)
        candidate = fittedOutputName(name + "-" + std::to_string(copy));
    taken.insert(candidate);
    return candidate;
}

std::vector<std::string> outputNames(const std::vector<std::filesystem::path>& images)
{
    // An image named like the run's report would overwrite it.
    std::unordered_set<std::string> taken{std::filesystem::path(kRunReportFile).stem().string()};
    std::vector<std::string> names;
    for (const std::filesystem::path& image : images)
        names.push_back(takeFreeName(utf8Text(image.stem().string()), taken));
    return names;
}

std::vector<ImageJob> makeJobs(const std::vector<std::filesystem::path>& images, const std::filesystem::path& mask,
                               const std::filesystem::path& maskFolder)
{
    const std::vector<std::string> names = outputNames(images);
    std::vector<ImageJob> jobs;
    for (std::size_t i = 0; i < images.size(); ++i) {
        // A single mask wins over the folder. In the folder the full file name is looked for,
        // extension included: for x/a.tif it is a.tif.
        const bool fromFolder = mask.empty() && !maskFolder.empty();
        jobs.push_back({images[i], fromFolder ? maskFolder / images[i].filename() : mask, names[i]});
    }
    return jobs;
}

} // namespace chromosome_analyze
