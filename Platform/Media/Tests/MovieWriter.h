#pragma once
// Writes test movies with libavcodec: MPEG-4 video in an MP4 file, each frame showing its own
// number as eight vertical stripes (bit 7 leftmost; white for 1, black for 0).
#include <cstdint>
#include <string>
#include <vector>

struct CounterMovie
{
    int width = 64;
    int height = 64;
    int fps = 30;
    int frames = 60;
    // The index at the front of the file (readable before the frames are).
    bool indexFirst = false;
    // With a rate above 0 the movie also has a sound: a mono cosine of toneHz at the amplitude as
    // 16-bit PCM, as long as the video, and the file is a QuickTime movie (MP4 takes no PCM).
    int audioRate = 0;
    double toneHz = 440.0;
    float amplitude = 0.5f;
};
bool WriteCounterMovie(const std::string& path, const CounterMovie& movie);
// The counter of a BGRA frame (rows of width x 4 bytes), read from the middle row.
int ReadCounter(const uint8_t* bgra, int width, int height);
std::vector<uint8_t> ReadFileBytes(const std::string& path);
bool WriteFileBytes(const std::string& path, const uint8_t* bytes, size_t size);
// A fresh path in the test's temporary folder.
std::string TempMoviePath(const std::string& name);
