#pragma once

#include <stdexcept>
#include <string>

namespace folivo {

// Every failure the core reports to a user is one of these: the message is
// meant to be shown as it is (it names the file or the entry concerned).
class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A failed read, write or open of a file or stream.
class IoError : public Error {
public:
    using Error::Error;
};

// Bytes that do not have the shape their format promises.
class FormatError : public Error {
public:
    using Error::Error;
};

} // namespace folivo
