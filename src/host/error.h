// Error reporting: the box that returns, and the exception that ends the program.
#pragma once

#include <string>

// Formats the text (printf rules, cut to 5000 bytes) and shows it in a modal box with the
// caption "Error !"; returns the box's result and the caller goes on.
int showError(const char* format, ...) __attribute__((format(printf, 1, 2)));

// A failure after which the demo cannot run; only the program entry catches it.
class Err {
public:
    explicit Err(std::string message) : message(std::move(message)) {}
    // Shows the message in a modal box with the caption "Unhandled Exception!\n".
    void show();

    std::string message;
};
