// chromosome_analysis: the centromere and Bendline libraries and chromosome-analyze's analysis of
// one image, on NumPy arrays.

#include <opencv2/core.hpp>
#include <pybind11/pybind11.h>

#include "AnalyzeBinding.hpp"
#include "CentromereBinding.hpp"
#include "InterpolationBinding.hpp"
#include "LibraryError.hpp"

namespace py = pybind11;

PYBIND11_MODULE(chromosome_analysis, module)
{
    module.doc() = "Centromere location, axis smoothing and whole-image chromosome analysis on NumPy arrays.\n\n"
                   "Importing it sets OpenCV to one thread: a host's own threads are the parallelism, and "
                   "OpenCV's pool only costs time on calls this small (cv2.setNumThreads turns it back on).";
    // This holds for the whole process, so other code that shares this OpenCV library is affected
    // too.
    cv::setNumThreads(1);
    module.attr("__version__") = CHROMOSOME_ANALYSIS_VERSION;
    // The exception type goes in before the bindings, so errorType is set before a bound function
    // can be called from Python, and a failure to create it ends the import with nothing bound.
    chromosome_analysis_python::addErrorType(module);
    chromosome_analysis_python::bindCentromere(module);
    chromosome_analysis_python::bindInterpolation(module);
    chromosome_analysis_python::bindAnalyze(module);
}
