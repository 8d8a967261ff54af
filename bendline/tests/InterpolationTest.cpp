#include <bendline/Interpolation.hpp>

#include <gtest/gtest.h>

TEST(Interpolation, Placeholder) { SUCCEED(); }
