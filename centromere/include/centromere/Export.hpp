#pragma once

// Marks what the centromere shared library exports; everything else is hidden.
#if defined(_WIN32)
#if defined(CENTROMERE_BUILDING_LIBRARY)
#define CENTROMERE_EXPORT __declspec(dllexport)
#else
#define CENTROMERE_EXPORT __declspec(dllimport)
#endif
#else
#define CENTROMERE_EXPORT __attribute__((visibility("default")))
#endif
