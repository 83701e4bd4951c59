#pragma once

class QString;

// The text of the reader script resource (":/Reader.js"), read once per run of the program.
namespace ReaderScript {
// A missing or unreadable resource is a packaging fault: the program stops.
const QString& source();
} // namespace ReaderScript
