#pragma once

#include <optional>
#include <string>
#include <vector>

#include <opencv2/core.hpp>

#include <analysis/ComponentKind.hpp>
#include <analysis/Settings.hpp>

namespace chromosome_analyze {

/// Cross-section series along the smoothed axis, entry j taken at axis point j + 1, and the
/// profile entries of the two candidates (-1 when unknown), as the centromere search saw them.
struct CrossSections {
    std::vector<double> widths;
    std::vector<double> means;
    std::vector<double> combined;
    int firstEntry = -1;
    int secondEntry = -1;
    int centromereEntry = -1; ///< the decided centromere's entry; -1 when it lies at a tip or is unknown
};

/// A centromere at one tip of the chromosome, taken instead of the search's interior candidate,
/// with the evidence for it.
struct TerminalCentromere {
    bool atStart = true;       ///< at the tip where the axis starts; else at the tip where it ends
    double fromTip = 0.0;      ///< how far the evidence lies from that tip, in half-widths
    const char* evidence = ""; ///< what decided it, as the report says
};

/// A candidate centromere and how sure the search is of it, in percent.
struct Candidate {
    cv::Point point;
    double confidence = 0.0;
};

/// Everything found for one chromosome, in image coordinates.
struct ChromosomeResult {
    int id = 0;
    cv::Rect bbox;
    ComponentKind kind = ComponentKind::Chromosome; ///< only a chromosome is traced and measured
    int status = 0;                      ///< negative: the curve or the centromere library failed (see messages)
    std::optional<int> curveResult;      ///< what Interpolation::getPoints returned; empty when it did not run
    std::optional<int> centromereStatus; ///< what Centromere::getCentromerePoints returned; empty when it did not run
    std::vector<cv::Point> outline;
    SearchSettings settings;     ///< what the search ran with, fitted to this chromosome's width
    double halfWidth = 0.0;      ///< median distance from the traced axis to the outline, in pixels
    std::vector<cv::Point> axis; ///< the smoothed axis the centromere was searched on, end caps left out
    double axisLength = 0.0;     ///< tip to tip along the traced medial axis
    Candidate first;
    Candidate second;
    double ranking = 0.0;
    cv::Point centromere;                       ///< where the host decided the centromere lies: the arms meet there
    std::string centromereCue;                  ///< which cue decided it
    double confidence = 0.0;                    ///< 0-1: how surely the centromere is there
    std::optional<TerminalCentromere> terminal; ///< set when the centromere is at a tip; the arms follow it
    double centromericIndex = 0.0;
    double shortArm = 0.0;
    double longArm = 0.0;
    cv::Point shortArmEnd;
    std::vector<std::string> errors;
    std::vector<std::string> warnings;
    std::vector<std::string> infos;
    CrossSections sections;

    /// True when the component was analysed as one chromosome; `status` means nothing otherwise.
    bool analysed() const { return kind == ComponentKind::Chromosome; }
    /// True when the candidate and arm fields hold a result: both libraries succeeded.
    bool located() const { return analysed() && status >= 0; }
};

} // namespace chromosome_analyze
