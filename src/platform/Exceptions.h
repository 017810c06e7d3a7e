// The class library's exceptions. Event dispatch catches Exception and shows
// its message; anything else (the sim's end-of-process signal) passes through.
#pragma once
#include "System.h"

class Exception {
public:
    explicit Exception(AnsiString message) : message_(std::move(message)) {}
    virtual ~Exception() = default;
    const AnsiString& Message() const { return message_; }

private:
    AnsiString message_;
};

class EConvertError : public Exception {
public:
    using Exception::Exception;
};
