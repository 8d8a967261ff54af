#pragma once

// Marks what the Bendline shared library exports; everything else is hidden.
#if defined(_WIN32)
#if defined(BENDLINE_BUILDING_LIBRARY)
#define BENDLINE_EXPORT __declspec(dllexport)
#else
#define BENDLINE_EXPORT __declspec(dllimport)
#endif
#else
#define BENDLINE_EXPORT __attribute__((visibility("default")))
#endif
