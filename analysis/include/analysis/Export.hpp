#pragma once

// Marks what the analysis shared library exports; everything else is hidden.
#if defined(_WIN32)
#if defined(ANALYSIS_BUILDING_LIBRARY)
#define ANALYSIS_EXPORT __declspec(dllexport)
#else
#define ANALYSIS_EXPORT __declspec(dllimport)
#endif
#else
#define ANALYSIS_EXPORT __attribute__((visibility("default")))
#endif
