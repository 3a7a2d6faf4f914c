/*
 * Provides the object serialization of EditorExtension, whose transfer step is inline.
 */
#include "Runtime/Objects/EditorExtension.h"
#include "Runtime/Serialize/Serialize.h"

SK_IMPLEMENT_OBJECT_SERIALIZE(EditorExtension)
