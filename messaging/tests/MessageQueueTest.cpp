/*
 * Checks what callers of the queue can rely on, namely separate kinds, one common list in posting
 * order, unchanged texts and plain decimal numbers, each test working on data of its own.
 */
#include <messaging/MessageQueue.hpp>

#include <gtest/gtest.h>

#include <climits>
#include <deque>
#include <string>

using Texts = std::deque<std::string>;

TEST(MessageQueue, KeepsEachKindApartAndAllInPostingOrder)
{
    // A warning stands between the two errors, so a common list made by joining the lists of the
    // kinds would come out in another order and fail.
    MessageQueue queue;
    queue.setInfo("Short Curve detected");
    queue.setError("Noe enouth inputs to calculate parametric curve coefficients");
    queue.setWarning("Error in parametricCurve(). Error Number : -301");
    queue.setError("Using input points");

    EXPECT_EQ(queue.getInfos(), Texts({"Short Curve detected"}));
    EXPECT_EQ(queue.getWarnings(), Texts({"Error in parametricCurve(). Error Number : -301"}));
    EXPECT_EQ(queue.getErrors(),
              Texts({"Noe enouth inputs to calculate parametric curve coefficients", "Using input points"}));
    EXPECT_EQ(queue.getAll(),
              Texts({"Short Curve detected", "Noe enouth inputs to calculate parametric curve coefficients",
                     "Error in parametricCurve(). Error Number : -301", "Using input points"}));
}

TEST(MessageQueue, TextsAreStoredVerbatimIncludingBlanks)
{
    MessageQueue queue;
    queue.setError("Error in getSamplePointsIndex(). Error number :");
    // An empty text still counts as an entry, so the list must hold two.
    queue.setError("");
    EXPECT_EQ(queue.getErrors(), Texts({"Error in getSamplePointsIndex(). Error number :", ""}));
}

TEST(MessageQueue, NewQueueIsEmpty)
{
    const MessageQueue queue;
    EXPECT_TRUE(queue.getErrors().empty());
    EXPECT_TRUE(queue.getWarnings().empty());
    EXPECT_TRUE(queue.getInfos().empty());
    EXPECT_TRUE(queue.getAll().empty());
}

TEST(num2String, PlainDecimalWithLeadingMinus)
{
    // INT_MIN has no positive counterpart in an int; a conversion that negates the number first
    // would overflow on it.
    const struct {
        int number;
        const char* text;
    } cases[] = {{0, "0"}, {16, "16"}, {-3, "-3"}, {-301, "-301"}, {INT_MAX, "2147483647"}, {INT_MIN, "-2147483648"}};
    for (const auto& c : cases) {
        // Names the case in a failure, since all of them share one EXPECT line.
        SCOPED_TRACE(c.text);
        EXPECT_EQ(num2String(c.number), c.text);
    }
}
