#pragma once
// Fixed lists of up to 64 plain function pointers, each optionally with a user-data pointer,
// called in registration order. One array type per callback signature:
//
//   CallbackArray<void(bool paused)> pauseChanged;
//   pauseChanged.Register(&OnPause);                       // called as OnPause(paused)
//   pauseChanged.Register(&OnPauseWithData, this);         // called as OnPauseWithData(this, paused)
//   pauseChanged.Invoke(true);
//
// A callback may register or unregister entries while the array is being invoked: the
// invocation works on the entries live when it started, skips those unregistered meanwhile,
// and leaves those registered meanwhile for the next invocation.
//
// Thread rules: registration happens on one thread (start-up, the main thread). Several
// threads may invoke an array at the same time as long as nobody registers then.

class CallbackArrayBase
{
public:
    static constexpr int kMaxCallback = 64;

    int GetCount() const { return m_Count; }

protected:
    // Function pointers are stored in one type and cast back to their own before the call.
    using ErasedFunction = void (*)();

    struct Entry
    {
        ErasedFunction function;
        void* userData;
        bool hasUserData;
    };

    constexpr CallbackArrayBase() = default;

    // The full array logs "Callback registration failed. Increase kMaxCallback." and refuses.
    bool RegisterErased(ErasedFunction function, ErasedFunction functionWithUserData, void* userData);
    bool UnregisterErased(ErasedFunction function, void* userData);
    bool IsRegisteredErased(ErasedFunction function, void* userData) const;
    // Copies the live entries and notes the change counter; answers how many.
    int Snapshot(Entry (&entries)[kMaxCallback], unsigned& changes) const;
    // Whether an entry of a snapshot is still to be called: the array is unchanged since the
    // snapshot, or the entry is still registered.
    bool StillRegistered(const Entry& entry, unsigned changes) const;

private:
    Entry m_Entries[kMaxCallback] = {};
    int m_Count = 0;
    unsigned m_Changes = 0;
};

template <class Signature> class CallbackArray;

template <class Result, class... Args> class CallbackArray<Result(Args...)> : public CallbackArrayBase
{
public:
    using Function = Result (*)(Args...);
    using FunctionWithUserData = Result (*)(void* userData, Args...);

    constexpr CallbackArray() = default;
    CallbackArray(const CallbackArray&) = delete;
    CallbackArray& operator=(const CallbackArray&) = delete;

    // Exactly one of the two functions is given; with both, the plain one is kept. The user
    // data is stored either way. False when the array is full (logged) or no function is given.
    bool Register(Function function, FunctionWithUserData functionWithUserData = nullptr,
                  void* userData = nullptr)
    {
        return RegisterErased(reinterpret_cast<ErasedFunction>(function),
                              reinterpret_cast<ErasedFunction>(functionWithUserData), userData);
    }
    bool Register(FunctionWithUserData functionWithUserData, void* userData)
    {
        return Register(nullptr, functionWithUserData, userData);
    }

    // Removes the first entry with this function whose user data matches (entries registered
    // without user data match any). Later entries move down, keeping their order. False when
    // nothing matched.
    bool Unregister(Function function, void* userData = nullptr)
    {
        return UnregisterErased(reinterpret_cast<ErasedFunction>(function), userData);
    }
    bool Unregister(FunctionWithUserData functionWithUserData, void* userData)
    {
        return UnregisterErased(reinterpret_cast<ErasedFunction>(functionWithUserData), userData);
    }

    bool IsRegistered(Function function, void* userData = nullptr) const
    {
        return IsRegisteredErased(reinterpret_cast<ErasedFunction>(function), userData);
    }
    bool IsRegistered(FunctionWithUserData functionWithUserData, void* userData) const
    {
        return IsRegisteredErased(reinterpret_cast<ErasedFunction>(functionWithUserData), userData);
    }

    // Calls every entry in registration order (results are ignored); answers how many ran.
    int Invoke(Args... args) const
    {
        Entry entries[kMaxCallback];
        unsigned changes;
        const int count = Snapshot(entries, changes);
        int called = 0;
        for (int i = 0; i < count; ++i)
        {
            const Entry& entry = entries[i];
            if (!StillRegistered(entry, changes))
                continue;
            if (entry.hasUserData)
                reinterpret_cast<FunctionWithUserData>(entry.function)(entry.userData, args...);
            else
                reinterpret_cast<Function>(entry.function)(args...);
            ++called;
        }
        return called;
    }
};
