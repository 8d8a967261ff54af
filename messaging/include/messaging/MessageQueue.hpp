#pragma once

#include <deque>
#include <string>

#include <messaging/Export.hpp>

/// Store of the texts an object reports: errors, warnings and informations, each kept
/// in its own list and, in the order posted, in one list of all texts.
/// Plain value type: copying copies every list.
class MESSAGEQUEUE_EXPORT MessageQueue {
public:
    /// Appends an error text (to the errors and to the list of all texts).
    void setError(std::string text);
    /// Appends a warning text (to the warnings and to the list of all texts).
    void setWarning(std::string text);
    /// Appends an information text (to the informations and to the list of all texts).
    void setInfo(std::string text);

    /// The error texts, oldest first.
    const std::deque<std::string>& getErrors() const;
    /// The warning texts, oldest first.
    const std::deque<std::string>& getWarnings() const;
    /// The information texts, oldest first.
    const std::deque<std::string>& getInfos() const;
    /// Every text of all three kinds, in the order posted.
    const std::deque<std::string>& getAll() const;

private:
    std::deque<std::string> errors;
    std::deque<std::string> warnings;
    std::deque<std::string> infos;
    std::deque<std::string> all;
};

/// Decimal text of `number`, with a leading minus when negative ("-301", "0", "16").
MESSAGEQUEUE_EXPORT std::string num2String(int number);
