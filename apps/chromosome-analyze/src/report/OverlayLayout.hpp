#pragma once

#include <string>
#include <vector>

#include <opencv2/core.hpp>

#include "run/ImageAnalysis.hpp"
#include "report/OverlayFrame.hpp"

namespace chromosome_analyze {

/// A chromosome's label on the overlay: its id and what is shown beside it (the centromeric
/// index, the failed status or the kind), drawn as "id · value".
struct OverlayLabel {
    std::string id;
    std::string value;
    cv::Rect box;         ///< on the canvas, halo included
    cv::Point leaderFrom; ///< on the label's box
    cv::Point leaderTo;   ///< on the chromosome's outline
};

/// A ring around the decided centromere or a candidate of the search, wider than the chromosome
/// so that the constriction stays visible inside it.
struct CentromereRing {
    cv::Point centre;
    int radius = 0;
    bool decided = true; ///< the decided centromere; false for a candidate elsewhere
};

/// Where everything of an image's overlay goes, in canvas coordinates.
struct OverlayLayout {
    OverlayFrame frame;
    std::vector<OverlayLabel> labels; ///< one per entry of the image, in order
    std::vector<CentromereRing> rings;
};

/// Lays out the overlay of `image` (whose size is `image.width` x `image.height`): the frame,
/// the rings of every located chromosome (its decided centromere, then each candidate of the
/// search that lies elsewhere, decided ring last), and the labels placed clear of each other and of the
/// rings, each with a leader line to its chromosome.
OverlayLayout layOutOverlay(const ImageResult& image);

/// The box a ring takes on the canvas.
cv::Rect ringBox(const CentromereRing& ring);

} // namespace chromosome_analyze
