// Form text to the binary form a reader takes, and a component back to text.
#pragma once

#include <string>

#include "framework/ComponentStreams.h"
#include "framework/MemoryStreams.h"
#include "framework/ObjectText.h"
#include "framework/OwnedObject.h"

// Converts the text through a temporary stream and hands the caller ownership of the result,
// rewound to 0 so that a reader can start on it directly.
inline TOwned<TMemoryStream> BinaryOfText(const std::string& Text) {
  TOwned<TMemoryStream> In(TMemoryStream::Create()), Out(TMemoryStream::Create());
  In->WriteBuffer(Text.data(), static_cast<int>(Text.size()));
  In->SetPosition(0);
  ObjectTextToBinary(In.get(), Out.get());
  Out->SetPosition(0);
  return Out;
}

inline std::string TextOfComponent(TComponent* C) {
  TOwned<TMemoryStream> Binary(TMemoryStream::Create()), Text(TMemoryStream::Create());
  WriteComponent(Binary.get(), C);
  Binary->SetPosition(0);
  ObjectBinaryToText(Binary.get(), Text.get());
  // Built from pointer and size, so the stream's memory needs no terminating zero.
  return std::string(static_cast<const char*>(Text->GetMemory()), static_cast<size_t>(Text->GetSize()));
}
