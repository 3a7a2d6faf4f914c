#pragma once
// Hands a culling group's state changes to its managed object: the static managed method
// VexelEngine.CullingGroup::SendEvents (group object, address of the records, count), also with
// count 0. Nothing happens when the group has no managed object or the method is missing. A
// managed exception is logged and the culling goes on. The scripting start installs it as the
// culling groups' event sender (CullingGroup::SetEventSender).
//
// Thread rules: main thread.
#include "Runtime/Camera/CullingGroup.h"

void SendCullingGroupEventsToScripts(CullingGroup& group, const CullingGroupEvent* events, int count);
