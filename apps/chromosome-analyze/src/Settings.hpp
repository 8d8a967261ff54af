#pragma once

namespace chromosome_analyze {

/// What the host decides for every chromosome: the centromere search settings and how the
/// mask is made. Defaults were chosen by measuring on the bundled sample (see README).
struct AnalysisSettings {
    int windowPercent = 20;
    double gaussSigma = 6.0;
    double gaussMean = 0.0;
    int maxOffset = 12;
    bool brightOnDark = false;
    int minArea = 60;
    bool profiles = false;
};

} // namespace chromosome_analyze
