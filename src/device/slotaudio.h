#pragma once

#include <QByteArray>
#include <QString>

// The header of a slot's audio file as the pedal writes it: a 44-byte RIFF WAVE header with the
// format chunk first. Read here without an audio library, so that a file whose header cannot
// describe audio is told apart before it is listed as a loop or handed to the user.
namespace slotaudio {

constexpr int kHeaderSize = 44;

// Empty when the first bytes of the file describe audio; otherwise why not ("its header says 0
// channels"). Only the header is looked at: the data size is the caller's to check.
QString headerProblem(const QByteArray& header);

} // namespace slotaudio
