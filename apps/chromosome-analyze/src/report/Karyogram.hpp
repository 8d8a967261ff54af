#pragma once

#include <string>
#include <vector>

#include <opencv2/core.hpp>

#include "run/ImageAnalysis.hpp"
#include <analysis/Analysis.hpp>

namespace chromosome_analyze {

/// Where one chromosome went on the sheet.
struct KaryogramPlacement {
    int id = 0;
    cv::Rect chromosome; ///< its straightened picture
    cv::Rect caption;    ///< the box its caption's lines take
    int centromereY = 0; ///< the sheet row of its centromere
};

/// A karyogram sheet and where each drawn chromosome is on it.
struct KaryogramSheet {
    cv::Mat picture; ///< 8-bit grey
    std::vector<KaryogramPlacement> placements;
};

/// True when `image` gets a sheet: it holds at least two located chromosomes (a spread, not a
/// crop of one chromosome).
bool wantsKaryogram(const ImageResult& image);

/// The sheet of `image`: its straightened chromosomes (`straightened`, one per chromosome entry)
/// short arm up, grouped by arm class (m, sm, st, t), longest first within a group, the
/// centromeres of a sheet row on one line, each captioned with its id, length and centromeric
/// index; the karyotype formula on top, the entries not drawn listed below. Small chromosomes
/// are shown enlarged by a whole factor (said on top), all of a sheet alike.
KaryogramSheet drawKaryogram(const ImageResult& image, const std::vector<StraightenedChromosome>& straightened);

/// Where drawKaryogram puts each chromosome, without drawing the sheet.
std::vector<KaryogramPlacement> karyogramLayout(const ImageResult& image,
                                                const std::vector<StraightenedChromosome>& straightened);

} // namespace chromosome_analyze
