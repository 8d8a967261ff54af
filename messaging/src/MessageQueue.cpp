/*
 * Stores each posted text twice, in the list of its kind and in the list of all texts, so that the
 * getters can return ready lists by reference without merging anything.
 */
#include <messaging/MessageQueue.hpp>

#include <utility>

void MessageQueue::setError(std::string text)
{
    // Copies the text, which must happen before the next line moves it away.
    all.push_back(text);
    errors.push_back(std::move(text));
}

void MessageQueue::setWarning(std::string text)
{
    all.push_back(text);
    warnings.push_back(std::move(text));
}

void MessageQueue::setInfo(std::string text)
{
    all.push_back(text);
    infos.push_back(std::move(text));
}

const std::deque<std::string>& MessageQueue::getErrors() const { return errors; }

const std::deque<std::string>& MessageQueue::getWarnings() const { return warnings; }

const std::deque<std::string>& MessageQueue::getInfos() const { return infos; }

const std::deque<std::string>& MessageQueue::getAll() const { return all; }

std::string num2String(int number) { return std::to_string(number); }
