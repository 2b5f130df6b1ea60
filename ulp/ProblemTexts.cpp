/*
 * Builds the messages about members that cannot be taken as written by joining the strings passed
 * in, leaving out the later release and the near names when they are empty.
 */
#include "ProblemTexts.h"

namespace tervain::ulp {

std::string NoSuchMember(std::string_view type, std::string_view word, const std::vector<std::string_view>& near,
                         std::string_view laterRelease)
{
    std::string message = std::string(type) + " has no member \"" + std::string(word) + "\" in Eagle 3 or 4";
    if (!laterRelease.empty())
        message += "; this program requires " + std::string(laterRelease) + ", whose members the reference does not hold";
    for (std::size_t i = 0; i < near.size(); ++i) {
        // The first test wins, so a single name gets no " or ". Three names read: ; did you mean
        // "a", "b" or "c"?
        message += i == 0 ? "; did you mean " : i + 1 == near.size() ? " or " : ", ";
        message += "\"" + std::string(near[i]) + "\"";
    }
    if (!near.empty())
        message += "?";
    return message;
}

std::string OnlyInVersion(std::string_view type, std::string_view word, bool eagle4)
{
    return std::string(type) + " has \"" + std::string(word) + "\" only in Eagle " + (eagle4 ? "4" : "3");
}

std::string OnlyInVersionsForm(std::string_view type, std::string_view word, bool indexed, bool eagle4)
{
    // The other version is given the opposite form: with indexed and eagle4 both false, Eagle 3
    // has "diameter" and Eagle 4 has "diameter[...]".
    const std::string form = std::string(word) + (indexed ? "[...]" : "");
    const std::string otherForm = std::string(word) + (indexed ? "" : "[...]");
    return std::string(type) + " has \"" + form + "\" only in Eagle " + (eagle4 ? "4" : "3") + "; Eagle " +
           (eagle4 ? "3" : "4") + " has \"" + otherForm + "\"";
}

std::string NoLoopMember(std::string_view word, bool object)
{
    return std::string(word) + (object ? " is an object member" : " is a value") + ", not a loop member";
}

std::string LoopMember(std::string_view word, std::string_view expression, std::string_view variable)
{
    // expression and variable go in unchanged, so they must be passed as they should read in the
    // suggested loop.
    return std::string(word) + " is a loop member: " + std::string(expression) + "." + std::string(word) + "(" +
           std::string(variable) + ") { ... }";
}

} // namespace tervain::ulp
