#pragma once
// The file the benchmark moves: documents as a school stores them are partly text and partly
// pictures, so the content alternates 1 MiB of text-like lines with 1 MiB of random bytes.
// It is written piece by piece and never held whole.
#include <QByteArray>
#include <QString>

namespace bench {

struct TestFile {
    QString path;
    qint64 size = 0;
    QByteArray digest; // digestText of the whole file
};

// Writes `size` bytes to `path`; false when the file cannot be written.
bool writeTestFile(const QString &path, qint64 size, TestFile &out);

// One line that says what the content is, with how well its text part compresses.
QString describeTestContent();

// The MD5 of a file as 32 upper-case hex digits, read piece by piece; empty when unreadable.
QByteArray fileDigest(const QString &path);

} // namespace bench
