#pragma once
// Putting strings together and taking them apart.
#include <cstddef>
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Memory/EngineString.h"

EngineString ConcatStrings(const EngineString& a, const EngineString& b);
EngineString ConcatStringAndText(const EngineString& a, const char* text);

// a, then the separator when both a and b are non-empty, then b.
EngineString JoinWithSeparator(const EngineString& a, const char* separator, const EngineString& b);

// The text without the characters of set at its start and end (empty when every character is in
// the set). The result has the text's label.
EngineString Trim(const EngineString& text, const char* set = " \t\r\n");

// Appends to pieces the non-empty pieces of text between separators, in order. maxPieces 0 means
// no limit; 1 gives the whole text as one piece; n > 1 cuts at most n - 1 pieces and the rest of
// the text after the last cut (separators included) is the final piece. A final piece is added
// only when text remains. Pieces are made under label (the text's label for an EngineString).
void SplitString(const char* text, size_t length, char separator, dynamic_array<EngineString>& pieces,
                 size_t maxPieces = 0, MemLabelId label = kMemString);
void SplitString(const EngineString& text, char separator, dynamic_array<EngineString>& pieces,
                 size_t maxPieces = 0);
