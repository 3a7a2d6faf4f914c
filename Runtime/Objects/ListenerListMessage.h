#pragma once
// Telling every user of a shared object an engine message: the message goes to the owner object
// of each entry of the shared object's ListenerList (a link's owner, or a connected list's
// owner), through the message handler, so it reaches the owners whose class handles the message.
// Receivers may unlink themselves or others while the list is walked (see
// ListenerList::NotifyOwners). Main thread only.

class ListenerList;
struct MessageIdentifier;
struct MessageData;

// Entries from the last to the first; entries without an owner are skipped.
void SendMessageToListeners(ListenerList& list, const MessageIdentifier& message, MessageData& data);
