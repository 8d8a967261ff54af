#include <centromere/Centromere.hpp>

#include <gtest/gtest.h>

TEST(Centromere, Placeholder) { SUCCEED(); }
