// Test helpers of the object core: death-test patterns for its fatal assertions (the exact report
// header as a regular expression) and names for parameterised cases.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <string>

inline std::string EscapeRegex(const std::string& Text) {
    std::string Out;
    for (char c : Text) {
        if (std::string("\\.^$|()[]{}*+?").find(c) != std::string::npos) Out += '\\';
        Out += c;
    }
    return Out;
}

// A check without an explanation: its expression prints inside two pairs of quote marks.
inline std::string QuotedAssert(const std::string& Expression, const std::string& File) {
    return EscapeRegex("Assertion Failure: \"\"" + Expression + "\"\"\n  File: " + File + "\n");
}

// A check with an explanation: the bare expression, then (after the line number) the explanation.
inline std::string BareAssert(const std::string& Expression, const std::string& File, const std::string& Explanation) {
    return EscapeRegex("Assertion Failure: \"" + Expression + "\"\n  File: " + File + "\n") + "  Line: [0-9]+\n  " +
           EscapeRegex(Explanation);
}

// A parameterised case's name from the rule it states: "appending to an empty array" becomes
// AppendingToAnEmptyArray.
template <class Case>
std::string RuleName(const testing::TestParamInfo<Case>& Info) {
    std::string Name;
    bool Upper = true;
    for (const char* c = Info.param.Rule; *c; ++c) {
        if (std::isalnum(static_cast<unsigned char>(*c))) {
            Name += Upper ? char(std::toupper(static_cast<unsigned char>(*c))) : *c;
            Upper = false;
        } else {
            Upper = true;
        }
    }
    return Name;
}
