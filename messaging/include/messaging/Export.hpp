#pragma once

// Marks what the MessageQueue shared library exports; everything else is hidden.
#if defined(_WIN32)
#if defined(MESSAGEQUEUE_BUILDING_LIBRARY)
#define MESSAGEQUEUE_EXPORT __declspec(dllexport)
#else
#define MESSAGEQUEUE_EXPORT __declspec(dllimport)
#endif
#else
#define MESSAGEQUEUE_EXPORT __attribute__((visibility("default")))
#endif
