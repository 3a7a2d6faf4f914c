// Skarrow.OnlineClientFlow and the flows of Skarrow.OnlineServiceClient (OnlineServiceClient.decl):
// the sync gate and the sync, the session, the offer lists, the submission with the account link,
// the friends, the pictures, the content exchange, the event and the result time. Each flow is one
// OnlineClientFlow whose MoveNext runs the step of its kind; a step that waits yields null and is
// asked again next frame. A flow that waits for another steps it itself, so the stages of a sync
// stay in their order within the frame.
#include "mscorlib/DateTime.h"
#include "mscorlib/TimeSpan.h"

#include <algorithm>
#include <charconv>
#include <string>
#include <vector>
#include "Libraries/libqorv/codegen/DelegateCalls.h"
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Managed/Skarrow/Framework/EventFields.h"
#include "Managed/Skarrow/Http/HttpBodies.h"
#include "Managed/Skarrow/Http/HttpText.h"
#include "Managed/Skarrow/Http/OnlineClientMaps.h"
#include "Managed/VexelEngine/ObjectLiveness.h"
#include "Skarrow/CoroutineHost.h"
#include "Skarrow/EventRanking.h"
#include "Skarrow/EventRecord.h"
#include "Skarrow/FriendRecord.h"
#include "Skarrow/GameLog.h"
#include "Skarrow/Http.h"
#include "Skarrow/HttpCompletedHandler.h"
#include "Skarrow/HttpHeaders.h"
#include "Skarrow/HttpRequest.h"
#include "Skarrow/HttpRequestExtensions.h"
#include "Skarrow/HttpResponse.h"
#include "Skarrow/HttpResponseExtensions.h"
#include "Skarrow/Json.h"
#include "Skarrow/OfferEntry.h"
#include "Skarrow/OnlineClientFlow.h"
#include "Skarrow/OnlinePerson.h"
#include "Skarrow/OnlinePictureChanged.h"
#include "Skarrow/OnlineServiceClient.h"
#include "Skarrow/OnlineSettings.h"
#include "Skarrow/OnlineSocialView.h"
#include "Skarrow/PreviousEventResult.h"
#include "Skarrow/SendOptions.h"
#include "VexelEngine/Texture.h"
#include "VexelEngine/Texture2D.h"
#include "mscorlib/Action.h"
#include "mscorlib/IEnumerator.h"
#include "Skarrow/OnlineClientFlows.usages.h"
#include "Libraries/libqorv/utils/StringUtils.h"

using qorv::codegen::NullCheck;

namespace
{
using namespace SkarrowOnline;
using Client = Skarrow_OnlineServiceClient_t;
using Flow = Skarrow_OnlineClientFlow_t;
using Request = Skarrow_HttpRequest_t;
using FriendMap = System_Collections_Generic_Dictionary_2_String_Skarrow_FriendRecord_t;
using FriendMapOps = qorv::corlib::DictionaryOps<FriendMap, QorvString*, Skarrow_FriendRecord_t*>;
using PersonList = System_Collections_Generic_List_1_Skarrow_OnlinePerson_t;
using PersonListOps = qorv::corlib::ListOps<PersonList, Skarrow_OnlinePerson_t*>;
using RecordList = System_Collections_Generic_List_1_Skarrow_FriendRecord_t;
using RecordListOps = qorv::corlib::ListOps<RecordList, Skarrow_FriendRecord_t*>;
using TextList = System_Collections_Generic_List_1_String_t;
using TextListOps = qorv::corlib::ListOps<TextList, QorvString*>;
using EntryMap = System_Collections_Generic_Dictionary_2_String_Skarrow_OfferEntry_t;
using EntryMapOps = qorv::corlib::DictionaryOps<EntryMap, QorvString*, Skarrow_OfferEntry_t*>;
using RankingList = System_Collections_Generic_List_1_Skarrow_EventRanking_t;
using RankingListOps = qorv::corlib::ListOps<RankingList, Skarrow_EventRanking_t*>;

// Shared end state of the flows. The numbers from 0 up belong to the single step functions, so 1
// means something else in ListStep than in SyncStep.
constexpr int32_t kOver = -1;
// The size of the texture the engine makes of data that is no image.
constexpr int32_t kUnreadableImageSize = 8;

// --- Settings, texts and requests -----------------------------------------------------------------

int32_t SettingInt(const char* key, int32_t fallback)
{
    return Skarrow_OnlineSettings_GetInt(Skarrow_OnlineSettings_get_Instance(nullptr), Text(key), fallback, nullptr);
}

std::string Url(const char* path)
{
    return Utf8Of(Skarrow_OnlineServiceClient_ServiceUrl(Text(path), nullptr));
}

std::string Escaped(QorvString* text)
{
    return SkarrowHttp::EscapeData(Utf8Of(text));
}

void Log(const std::u16string& text)
{
    Skarrow_OnlineServiceClient_LogError(SkarrowHttpBodies::NewText(text), nullptr);
}

void Log(const char* prefix, const std::u16string& text)
{
    Log(qorv::utils::StringUtils::Utf8ToUtf16(prefix) + text);
}

// Accepts a text that is a decimal number from its first to its last character and fits into 64
// bits. "12a" is refused because parsing stops before the end, but id has been set to 12 by then,
// so a caller that goes on after false has to reset it, as StartCreate does. Leading spaces and a
// plus sign are refused too.
bool ParseId(QorvString* text, int64_t& id)
{
    if (text == nullptr)
        return false;
    const std::string utf8 = Utf8Of(text);
    const char* end = utf8.data() + utf8.size();
    const auto [stop, error] = std::from_chars(utf8.data(), end, id);
    return error == std::errc() && stop == end && !utf8.empty();
}

// A request of the client, with the options, or null (logged) when the URL is no absolute one.
Request* NewRequest(const char* method, const std::string& url, Map* body, const char* prefix)
{
    Request* request = nullptr;
    qorv::codegen::TryCatch(
        qorv_defaults.exceptionClass,
        [&] {
            if (std::string(method) == "IMAGE")
                request = Skarrow_Http_NewImageRequest(Text(url), nullptr);
            else if (std::string(method) == "POST")
                request = Skarrow_Http_Post(Text(url), nullptr, nullptr);
            else
                request = Skarrow_Http_Get(Text(url), nullptr, nullptr);
            // A GET or IMAGE request is called with a null body. For a POST the body is attached
            // here, after the factory has made the request without one.
            if (body != nullptr)
                Skarrow_HttpRequestExtensions_WithJsonBody(request, reinterpret_cast<QorvObject*>(body), nullptr);
            // The options are applied inside the guarded block, so an exception from them also
            // gives null and a log line. The flows need to handle a null request, but no exception
            // from here.
            Skarrow_OnlineServiceClient_ApplyOptions(request, nullptr);
        },
        [&](QorvException* raised) {
            request = nullptr;
            Log(prefix, SkarrowHttpBodies::ExceptionText(reinterpret_cast<System_Exception_t*>(raised)));
        });
    return request;
}

// An empty secret leaves the header out instead of sending a bare prefix. With the prefix "Session
// " and the secret "abc" the header value is "Session abc". A null request is passed over.
void WithSecret(Request* request, const char* header, const std::string& prefix, QorvString* secret)
{
    if (request != nullptr && !IsEmpty(secret))
        Skarrow_HttpHeaders_Set_String_String(request->headers, Text(header),
                                              SkarrowHttpBodies::NewText(qorv::utils::StringUtils::Utf8ToUtf16(prefix) +
                                                                         std::u16string(qorv::codegen::StringView(secret))),
                                              nullptr);
}

// Starts the send; false (the request failed at once) leaves the request done.
void Start(Request* request, Skarrow_HttpCompletedHandler_t* handler)
{
    Skarrow_SendOptions_t options{};
    // A raised exception is turned into a finished request: the exception is kept for the error
    // text, and state 6 is what StartSessionRequest tests for afterwards. So the flows handle a
    // refused send on the same path as a failed answer.
    qorv::codegen::TryCatch(
        qorv_defaults.exceptionClass, [&] { Skarrow_Http_SendAsync(request, handler, options, nullptr); },
        [&](QorvException* raised) {
            request->exception = reinterpret_cast<System_Exception_t*>(raised);
            request->state = 6;
        });
}

// The host's back-off learns from the answer once: a 500 or 503 without Retry-After doubles its
// delay between the request's limits, a future Retry-After blocks it, any other answer opens it.
void Settle(Request* request)
{
    if (request != nullptr && request->response != nullptr)
        Skarrow_HttpRequest_ApplyResponse(request, request->response, nullptr);
}

// Polled once per step by the flows. No request counts as not waiting. The first poll that finds
// the request done also settles it, and the flag keeps later polls from applying the same response
// to the back-off twice.
bool Waiting(Flow* self)
{
    Request* request = self->request;
    if (request == nullptr)
        return false;
    if (!Skarrow_HttpRequest_get_IsDone(request, nullptr))
        return true;
    if (!self->settled)
    {
        self->settled = true;
        Settle(request);
    }
    return false;
}

// 0 stands for no request or no response, so a comparison with 404 or 400 is true only for a real
// answer.
int32_t Status(Request* request)
{
    return request != nullptr && request->response != nullptr ? request->response->statusCode : 0;
}

std::u16string ErrorText(Request* request)
{
    if (request == nullptr)
        return u"no request";
    std::u16string text(qorv::codegen::StringView(Skarrow_HttpRequest_Describe(request, nullptr)));
    // A successful request gets here when its answer could not be used, and then the description
    // alone would read like a success. The added text names the reason.
    if (Skarrow_HttpRequest_get_IsSuccess(request, nullptr) && request->response != nullptr &&
        !Skarrow_HttpResponseExtensions_IsJson(request->response, nullptr))
        text += u" (the answer is not JSON)";
    return text;
}

// The answer's map when the request succeeded with a JSON object; null otherwise.
Map* Answer(Request* request)
{
    if (request == nullptr || !Skarrow_HttpRequest_get_IsSuccess(request, nullptr) || request->response == nullptr ||
        !Skarrow_HttpResponseExtensions_IsJson(request->response, nullptr))
        return nullptr;
    // JSON text that cannot be parsed gives null like a failed request; callers tell the cases
    // apart through Status and ErrorText.
    QorvObject* parsed = nullptr;
    qorv::codegen::TryCatch(
        qorv_defaults.exceptionClass,
        [&] { parsed = Skarrow_Json_Deserialize(Skarrow_HttpResponse_get_Text(request->response, nullptr), nullptr); },
        [&](QorvException*) { parsed = nullptr; });
    return AsMap(parsed);
}

int64_t SkewSeconds(Request* request)
{
    // Ticks are 100 nanoseconds, ten million to the second. The division cuts toward zero:
    // 35000000 ticks give 3 seconds, and -35000000 give -3.
    return Skarrow_OnlineServiceClient_ServerClockSkew(request, nullptr)._ticks / 10000000LL;
}

// --- Store shorthands ----------------------------------------------------------------------------------

Map* User(Client* client)
{
    return GetMap(client->primary, "user");
}

const char* ListKey(int32_t list)
{
    return list == 0 ? "list1" : "list2";
}

const char* ListTimeKey(int32_t list)
{
    return list == 0 ? "list1Time" : "list2Time";
}

bool ListContains(List* list, QorvString* text)
{
    // A null list contains nothing. The scan compares texts rather than pointers, since equal ids
    // can be different string objects.
    for (int32_t i = 0; list != nullptr && i < ListOps::Count(list); ++i)
        if (SameText(AsText(ListOps::Get(list, i)), text))
            return true;
    return false;
}

Skarrow_FriendRecord_t* FindRecord(Client* client, QorvString* playerId)
{
    Skarrow_FriendRecord_t* record = nullptr;
    if (playerId != nullptr && FriendMapOps::TryGetValue(client->friendRecords, playerId, &record))
        return record;
    return nullptr;
}

// Set replaces a record already stored under this id, so callers that want to keep one look it up
// with FindRecord first.
Skarrow_FriendRecord_t* AddRecord(Client* client, QorvString* playerId, bool social, Skarrow_OnlinePerson_t* person)
{
    auto* record = qorv::codegen::New<Skarrow_FriendRecord_t>(Kinds().friendRecord);
    Skarrow_FriendRecord_ctor(record, playerId, social, person, nullptr);
    FriendMapOps::Set(client->friendRecords, playerId, record);
    return record;
}

// Gives the social view only when the friends permission is granted. Otherwise the result is null,
// which FriendCount turns into 0, so loops over the friends do not run.
Skarrow_OnlineSocialView_t* SocialWithFriends()
{
    Skarrow_OnlineSocialView_t* view = Skarrow_OnlineServiceClient_get_Social(nullptr);
    return view != nullptr && Skarrow_OnlineSocialView_get_FriendsGranted(view, nullptr) ? view : nullptr;
}

int32_t FriendCount(Skarrow_OnlineSocialView_t* view)
{
    return view != nullptr && view->friends != nullptr ? PersonListOps::Count(view->friends) : 0;
}

Flow* NewFlow(Client* client, int32_t kind)
{
    auto* flow = qorv::codegen::New<Flow>(Kinds().flow);
    Skarrow_OnlineClientFlow_ctor(flow, client, kind, nullptr);
    return flow;
}

// One step of a flow this flow waits for; true while it goes on.
bool Step(Flow* child)
{
    // A null child counts as finished. The child runs in the parent's step, so when it ends the
    // parent goes on in the same frame.
    return child != nullptr && Skarrow_OnlineClientFlow_MoveNext(child, nullptr);
}

bool Paused(Client* client)
{
    return client->paused;
}
} // namespace

// --- OnlineClientFlow ------------------------------------------------------------------------------------

extern "C" void Skarrow_OnlineClientFlow_ctor(Flow* self, Client* client, int32_t kind, const QorvMethod*)
{
    NullCheck(self)->client = client;
    self->kind = kind;
}

extern "C" int32_t Skarrow_OnlineClientFlow_get_Kind(Flow* self, const QorvMethod*)
{
    return NullCheck(self)->kind;
}

extern "C" bool Skarrow_OnlineClientFlow_get_IsOver(Flow* self, const QorvMethod*)
{
    return NullCheck(self)->state == kOver;
}

extern "C" QorvObject* Skarrow_OnlineClientFlow_get_Current(Flow* self, const QorvMethod*)
{
    return NullCheck(self)->current;
}

extern "C" void Skarrow_OnlineClientFlow_Reset(Flow*, const QorvMethod*)
{
    qorv::vm::Exception::Raise(qorv::vm::Exception::GetNotSupportedException(nullptr));
}

extern "C" void Skarrow_OnlineClientFlow_Dispose(Flow* self, const QorvMethod*)
{
    // A flow can be disposed from script code that its own step calls, which is why PictureStep
    // looks at the state again after its handlers. A running request is not cancelled here.
    NullCheck(self)->disposing = true;
    self->state = kOver;
}

extern "C" void Skarrow_OnlineClientFlow_SetList(Flow* self, int32_t list, const QorvMethod*)
{
    NullCheck(self)->index = list;
}

extern "C" void Skarrow_OnlineClientFlow_SetSubmission(Flow* self, int32_t level, int32_t score, bool retry, bool fromSync,
                                                       const QorvMethod*)
{
    NullCheck(self)->level = level;
    self->score = score;
    self->retry = retry;
    self->fromSync = fromSync;
}

extern "C" void Skarrow_OnlineClientFlow_SetCallback(Flow* self, System_Action_1_Boolean_t* callback, const QorvMethod*)
{
    NullCheck(self)->callback = callback;
}

extern "C" void Skarrow_OnlineClientFlow_SetBoth(Flow* self, QorvObject* first, QorvObject* second, const QorvMethod*)
{
    NullCheck(self)->first = first;
    self->second = second;
}

extern "C" void Skarrow_OnlineClientFlow_SetResession(Flow* self, bool value, const QorvMethod*)
{
    // Target of the delegate that MoveNext makes for a sync. The event flow calls it when it is
    // over, and SyncStep reads the value in state 8.
    NullCheck(self)->resession = value;
}

namespace
{
// Each step function answers true to wait a frame, false when the flow is over.

// --- Sync gate and sync --------------------------------------------------------------------------------

bool SyncGateStep(Flow* self)
{
    // At most one gate waits behind a running sync: the first one sets syncQueued, and a further
    // one sees the flag and ends at once. Three requests during a sync therefore lead to one more
    // sync, not three.
    Client* client = self->client;
    if (self->state == 0)
    {
        if (client->syncQueued)
            return false;
        if (client->syncing)
        {
            client->syncQueued = true;
            self->state = 1;
            return true;
        }
        self->state = 2;
    }
    if (self->state == 1)
    {
        if (client->syncing)
            return true;
        // The place in the queue is given up before the new sync starts, so a request that arrives
        // during that sync can queue again.
        client->syncQueued = false;
        self->state = 2;
    }
    if (self->state == 2)
    {
        // The flag is taken here and not in SyncStep, because SyncStep is also started by
        // OnSessionAnswer, where it is already set. The gate does not clear it; the end of the
        // sync does.
        client->syncing = true;
        self->firstFlow = reinterpret_cast<Flow*>(Skarrow_OnlineServiceClient_SyncRoutine(client, nullptr));
        self->state = 3;
    }
    return Step(self->firstFlow);
}

// The states run in order and fall through, so stages that need no waiting pass in one frame. A
// wait returns true without changing the state, and the next frame comes back to the same case.
// client->syncing has to be set while this runs. It is cleared in state 9, but stays set when the
// flow ends for a session request.
bool SyncStep(Flow* self, System_Action_1_Boolean_t* resessionSetter)
{
    Client* client = self->client;
    switch (self->state)
    {
    case 0:
        // Without a session token there is nothing to refresh with. The jump to state 20 runs at
        // once through the nested call, so no frame is lost.
        if (IsEmpty(Skarrow_OnlineServiceClient_SessionToken(client, nullptr)))
        {
            self->state = 20;
            return SyncStep(self, resessionSetter);
        }
        self->state = 1;
        [[fallthrough]];
    case 1:
        // Waits for a social view that exists but is not ready. With no view at all the sync goes
        // on.
        if (Skarrow_OnlineSocialView_t* view = Skarrow_OnlineServiceClient_get_Social(nullptr); view != nullptr && !view->isReady)
            return true;
        // The fresh mark is taken over and cleared, so it belongs to this one sync. It is handed
        // to the finish handlers in state 9; a sync started without a new session hands them
        // false.
        self->fresh = client->freshSession;
        client->freshSession = false;
        self->state = 2;
        [[fallthrough]];
    case 2:
        if (Paused(client))
            return true;
        // Friends and first list refresh side by side, and state 3 waits until both are over. The
        // second list follows on its own in state 4.
        self->firstFlow = reinterpret_cast<Flow*>(Skarrow_OnlineServiceClient_WhenAll(
            client, Skarrow_OnlineServiceClient_FriendsRefreshRoutine(client, nullptr),
            Skarrow_OnlineServiceClient_ListRefreshRoutine(client, 0, nullptr), nullptr));
        self->state = 3;
        [[fallthrough]];
    case 3:
        if (Step(self->firstFlow))
            return true;
        self->state = 4;
        [[fallthrough]];
    case 4:
        if (Paused(client))
            return true;
        self->firstFlow = reinterpret_cast<Flow*>(Skarrow_OnlineServiceClient_ListRefreshRoutine(client, 1, nullptr));
        self->state = 5;
        [[fallthrough]];
    case 5:
        if (Step(self->firstFlow))
            return true;
        self->state = 6;
        [[fallthrough]];
    case 6:
        if (Paused(client))
            return true;
        Skarrow_OnlineServiceClient_MaintainFriends(client, nullptr);
        // Reset before the event flow starts, because that flow may set it through the callback. A
        // value from earlier would ask for a new session without reason.
        self->resession = false;
        self->firstFlow = reinterpret_cast<Flow*>(Skarrow_OnlineServiceClient_EventRoutine(client, resessionSetter, nullptr));
        self->state = 7;
        [[fallthrough]];
    case 7:
        if (Step(self->firstFlow))
            return true;
        self->state = 8;
        [[fallthrough]];
    case 8:
    {
        if (Paused(client))
            return true;
        // One new session per sync is the limit. The first unknown event raises resessions from 0
        // to 1 and asks for a session; when the sync that follows meets an unknown event again,
        // the count is above 0 and it goes on to the end, where the count returns to 0. Without
        // the count the two could alternate forever.
        if (self->resession && client->resessions > 0)
            Log(u"the event stays unknown after a new session; the sync goes on without it");
        else if (self->resession)
        {
            ++client->resessions;
            client->syncQueued = false;
            // The flow ends with client->syncing still set. The flag passes to the session
            // request, which either ends the sync or starts a new SyncRoutine under it.
            Skarrow_OnlineServiceClient_StartSessionRequest(client, nullptr);
            return false;
        }
        // The pictures run as a coroutine of their own and the sync does not wait for them, so a
        // long row of downloads does not hold back its end.
        Skarrow_CoroutineHost_Start(Skarrow_OnlineServiceClient_PictureRoutine(client, nullptr), nullptr);
        const int32_t pending = Skarrow_OnlineServiceClient_GetPendingSubmissionScore(client, nullptr);
        // The submission started here finds client->syncing set and waits in its state 1. It gets
        // its turn once this sync has cleared the flag.
        if (pending > 0)
            Skarrow_CoroutineHost_Start(
                Skarrow_OnlineServiceClient_SubmissionRoutine(client, client->level, pending, false, true, nullptr), nullptr);
        self->firstFlow = reinterpret_cast<Flow*>(Skarrow_OnlineServiceClient_WhenAll(
            client, Skarrow_OnlineServiceClient_ContentExchangeRoutine(client, nullptr),
            Skarrow_OnlineServiceClient_ResultTimeRoutine(client, nullptr), nullptr));
        self->state = 9;
        [[fallthrough]];
    }
    case 9:
        if (Step(self->firstFlow))
            return true;
        // The stores are saved and the flag cleared before the handlers run, so a handler that
        // starts a new sync finds the client free.
        Skarrow_OnlineServiceClient_SaveDirtyStores(client, nullptr);
        client->syncing = false;
        client->resessions = 0;
        self->state = kOver;
        // The handlers are script code: nothing of this flow is touched after them.
        Skarrow_OnlineServiceClient_RaiseSyncFinished(client, self->fresh, nullptr);
        return false;
    case 20:
        if (Paused(client))
            return true;
        // The flow is over before the request starts. As in state 8, client->syncing stays set and
        // the session request has to release it or pass it on.
        self->state = kOver;
        Skarrow_OnlineServiceClient_StartSessionRequest(client, nullptr);
        return false;
    default:
        return false;
    }
}

// --- Offer lists -----------------------------------------------------------------------------------------

bool ListStep(Flow* self)
{
    // list 0 is the first list and works with the best score and an age limit; list 1 is the
    // second and works with the submitted score and a computed target. Both ask for the number of
    // entries that are short, not for a whole list.
    Client* client = self->client;
    const int32_t list = self->index;
    if (self->state == 0)
    {
        Map* user = User(client);
        QorvString* token = Skarrow_OnlineServiceClient_SessionToken(client, nullptr);
        int32_t missing = 0;
        int32_t score = client->bestScore;
        if (list == 0)
        {
            int64_t fetched = GetLong(user, ListTimeKey(0), 0);
            const int64_t now = NowSeconds();
            // A fetch time in the future means the clock was set back. Without the reset the list
            // would count as new until the clock had caught up.
            if (now < fetched)
            {
                Remove(user, ListTimeKey(0));
                fetched = 0;
            }
            const int64_t ttl = SettingInt("onlineListLife", 3600);
            // The list is due strictly after its life. Fetched at 1000 with 3600 seconds, it is
            // left alone at 4600 and renewed at 4601. A list that is not due keeps missing at 0
            // and ends the flow below.
            if (fetched + ttl < now)
            {
                List* stored = GetList(user, ListKey(0));
                // With a size of 10 and 7 stored entries, 3 are asked for. A full or longer list
                // gives 0 or less, and no request is sent.
                missing = SettingInt("onlineListSize", 10) - (stored != nullptr ? ListOps::Count(stored) : 0);
            }
            if (missing <= 0 || IsEmpty(token))
                return false;
        }
        else
        {
            // The target is the wanted total, so the stored entries are taken off: a target of 5
            // with 2 stored asks for 3.
            missing = Skarrow_OnlineServiceClient_ComputeSecondListTarget(client, nullptr);
            if (missing > 0)
                if (List* stored = GetList(user, ListKey(1)))
                    missing -= ListOps::Count(stored);
            if (missing <= 0)
                return false;
            score = Skarrow_OnlineServiceClient_GetSubmittedScore(client, nullptr);
        }
        const std::string url = Url(list == 0 ? "/offers/first" : "/offers/second") + "?score=" + std::to_string(score) +
                                "&level=" + std::to_string(client->level) + "&count=" + std::to_string(missing);
        self->request = NewRequest("GET", url, nullptr, list == 0 ? "first list: " : "second list: ");
        if (self->request == nullptr)
            return false;
        WithSecret(self->request, "Authorization", "Session ", token);
        self->settled = false;
        Start(self->request, nullptr);
        self->state = 1;
    }
    if (Waiting(self))
        return true;
    if (!Skarrow_OnlineServiceClient_ApplyListResponse(client, self->request, list, nullptr))
        Log(list == 0 ? "first list: " : "second list: ", ErrorText(self->request));
    return false;
}

// --- Account link ------------------------------------------------------------------------------------------

// Sends an account request that carries the user id (and the link token when given); false when the request
// cannot be made.
bool SendAccountRequest(Flow* self, const char* path, int64_t id, const char* prefix, QorvString* linkToken)
{
    Map* body = NewMap();
    SetLong(body, "userId", id);
    self->request = NewRequest("POST", Url(path), body, prefix);
    if (self->request == nullptr)
        return false;
    if (linkToken != nullptr)
        WithSecret(self->request, "X-Account-Token", "", linkToken);
    // One flow sends several requests in a link chain. Without this reset, Waiting would take the
    // second answer for settled and the back-off would not learn from it.
    self->settled = false;
    Start(self->request, nullptr);
    return true;
}

// The account check: 0 found, 1 failed, 2 not found; -1 while it is sent.
int32_t StartCheck(Flow* self)
{
    self->userId = Skarrow_OnlineServiceClient_SocialUserId(nullptr);
    int64_t id = 0;
    // No social id, or one that is no number, counts as a failed check rather than as not found.
    // AfterCheck creates or attaches on not found alone, so nothing is sent in this case.
    if (!ParseId(self->userId, id))
        return 1;
    return SendAccountRequest(self, "/account/check", id, "account check: ", nullptr) ? -1 : 1;
}

// Keeps the three parts of a link together. The user id and player id go into the primary store
// and the token into the secrets. A null linkedId, from an account made without a social user,
// removes the old id so that the new token is not paired with it. The caller has to save the dirty
// store later.
void StoreLink(Client* client, QorvString* linkedId, QorvString* token, QorvString* playerId)
{
    if (linkedId != nullptr)
        SetText(client->primary, "linkedUserId", linkedId);
    else
        Remove(client->primary, "linkedUserId");
    SaveSecret("online.link", Utf8Of(token));
    SetText(client->primary, "ownPlayerId", playerId);
    client->primaryDirty = true;
}

int32_t CheckOutcome(Flow* self)
{
    Map* answer = Answer(self->request);
    QorvString* token = GetText(answer, "linkToken");
    QorvString* playerId = GetText(answer, "playerId");
    if (!IsEmpty(token) && !IsEmpty(playerId))
    {
        StoreLink(self->client, self->userId, token, playerId);
        return 0;
    }
    // 404 alone means that there is no such account. Other failures, such as a lost connection,
    // end as 1, so that a second account is not created because of them.
    if (Status(self->request) == 404)
        return 2;
    Log("account check: ", ErrorText(self->request));
    return 1;
}

bool StartCreate(Flow* self)
{
    self->userId = Skarrow_OnlineServiceClient_SocialUserId(nullptr);
    int64_t id = 0;
    if (!ParseId(self->userId, id))
    {
        // ParseId may have written part of a number before it failed. User id 0 and a null userId
        // stand for an account without a social user, and CreateOutcome then stores the link
        // without a linked id.
        id = 0;
        self->userId = nullptr;
    }
    return SendAccountRequest(self, "/account/create", id, "account create: ", nullptr);
}

void CreateOutcome(Flow* self)
{
    Map* answer = Answer(self->request);
    QorvString* token = GetText(answer, "linkToken");
    QorvString* playerId = GetText(answer, "playerId");
    if (!IsEmpty(token) && !IsEmpty(playerId))
        StoreLink(self->client, self->userId, token, playerId);
    else
        Log("account create: ", ErrorText(self->request));
}

bool StartAttach(Flow* self)
{
    QorvString* token = Skarrow_OnlineServiceClient_LinkToken(self->client, nullptr);
    self->userId = Skarrow_OnlineServiceClient_SocialUserId(nullptr);
    int64_t id = 0;
    // Attaching needs both sides: the token of the link that exists and a numeric social id to tie
    // to it.
    if (IsEmpty(token) || !ParseId(self->userId, id))
    {
        Log(u"no link token or social user id for the token attach");
        return false;
    }
    return SendAccountRequest(self, "/account/attach", id, "token attach: ", token);
}

void AttachOutcome(Flow* self)
{
    Map* answer = Answer(self->request);
    if (answer == nullptr)
    {
        Log("token attach: ", ErrorText(self->request));
        return;
    }
    // The token stays the same here; a confirmed attach adds only the user id it belongs to. An
    // answer without ok changes nothing, and the next run of the chain tries again.
    if (GetBool(answer, "ok"))
    {
        SetText(self->client->primary, "linkedUserId", self->userId);
        self->client->primaryDirty = true;
    }
}

// The link chains' steps answer true to wait a frame, false when the chain is over.

// Sends the account check; waits in `waitState` unless the check settles at once.
bool BeginCheck(Flow* self, int32_t waitState)
{
    self->outcome = StartCheck(self);
    if (self->outcome >= 0)
        return false;
    self->state = waitState;
    return true;
}

// Sends the next request of a chain and waits for it in `waitState`.
bool SendThen(Flow* self, bool (*send)(Flow*), int32_t waitState)
{
    if (!send(self))
        return false;
    self->state = waitState;
    return true;
}

// Waits for the account check; when it finds no account, sends `next` and waits for it in `nextState`.
bool AfterCheck(Flow* self, bool (*next)(Flow*), int32_t nextState)
{
    if (Waiting(self))
        return true;
    if (CheckOutcome(self) != 2)
        return false;
    return SendThen(self, next, nextState);
}

// Waits for the chain's last request, then settles it.
bool FinishChain(Flow* self, void (*outcome)(Flow*))
{
    if (Waiting(self))
        return true;
    outcome(self);
    return false;
}

// Chain A, from state 10, finds or creates an account. Chain B, from state 20, ties an existing
// token to the social user. State 0 picks one of them or ends the flow when the link already fits.
// The loop lets state 0 go straight into the chosen chain in the same step.
bool LinkStep(Flow* self)
{
    Client* client = self->client;
    for (;;)
    {
        switch (self->state)
        {
        case 0:
        {
            if (IsEmpty(Skarrow_OnlineServiceClient_LinkToken(client, nullptr)))
            {
                self->state = 10;
                continue;
            }
            QorvString* id = Skarrow_OnlineServiceClient_SocialUserId(nullptr);
            // There is a token but no social user, so there is nobody to compare it with and the
            // link stays as it is.
            if (id == nullptr)
                return false;
            QorvString* linked = GetText(client->primary, "linkedUserId");
            // The token was obtained without a social user. The check of chain B comes first
            // because the user may already have an account: when one is found its token replaces
            // the stored one, and when none is found the stored token is attached.
            if (linked == nullptr)
            {
                self->state = 20;
                continue;
            }
            if (SameText(linked, id))
                return false;
            // The token belongs to another social user than the present one. It is dropped, and
            // chain A looks for the account of the present user.
            Skarrow_OnlineServiceClient_ClearLink(client, nullptr);
            self->state = 10;
            continue;
        }
        case 10: // chain A
            // With a social user the account is looked up first and created only when it is not
            // found. Without one there is nothing to look up, and the creation is sent at once.
            if (Skarrow_OnlineServiceClient_SocialUserId(nullptr) != nullptr)
                return BeginCheck(self, 11);
            return SendThen(self, StartCreate, 13);
        case 11:
            return AfterCheck(self, StartCreate, 13);
        case 13:
            return FinishChain(self, CreateOutcome);
        case 20: // chain B
            return BeginCheck(self, 21);
        case 21:
            return AfterCheck(self, StartAttach, 23);
        case 23:
            return FinishChain(self, AttachOutcome);
        default:
            return false;
        }
    }
}

// --- Submission --------------------------------------------------------------------------------------------

bool SubmissionStep(Flow* self)
{
    // State 0 records the score, state 1 waits for client->syncing, state 2 links the account and
    // sends, state 3 reads the answer. Once state 1 has set client->syncing, each way out has to
    // clear it, or later syncs and submissions would wait forever. State 9 is the common exit for
    // that.
    Client* client = self->client;
    switch (self->state)
    {
    case 0:
    {
        client->level = self->level;
        client->bestScore = std::max(client->bestScore, self->score);
        if (!Skarrow_OnlineServiceClient_CanSubmitToCurrentEvent(client, nullptr))
        {
            // Outside an event the best score is kept in the primary store with its time, and
            // nothing is sent. With 500 stored, a score of 400 or 500 changes nothing. Submissions
            // with fromSync set are not recorded here.
            if (!self->fromSync && self->score > GetInt(client->primary, "outOfEventScore", 0))
            {
                SetLong(client->primary, "outOfEventScore", self->score);
                SetLong(client->primary, "outOfEventTime", NowSeconds());
                client->primaryDirty = true;
                Skarrow_OnlineServiceClient_SaveDirtyStores(client, nullptr);
            }
            return false;
        }
        Map* user = User(client);
        // A score that does not beat the submitted one is not worth a request: with 800 submitted,
        // 800 ends here and 801 goes on.
        if (self->score <= GetInt(user, "submittedBest", 0))
            return false;
        // The score is saved as pending before the wait, so that it outlives a failed or
        // interrupted submission. pendingChanged makes the flow report to the sync handlers at its
        // end.
        if (GetInt(user, "pendingBest", 0) < self->score)
        {
            SetLong(user, "pendingBest", self->score);
            client->primaryDirty = true;
            Skarrow_OnlineServiceClient_SaveDirtyStores(client, nullptr);
            self->pendingChanged = true;
        }
        self->state = 1;
        [[fallthrough]];
    }
    case 1:
        // Uses the same flag as the sync, so the link and the stores are not changed from two
        // sides. The test and the setting happen in one step without a wait between them.
        if (client->syncing)
            return true;
        client->syncing = true;
        self->firstFlow = reinterpret_cast<Flow*>(Skarrow_OnlineServiceClient_LinkRoutine(client, nullptr));
        self->state = 2;
        [[fallthrough]];
    case 2:
    {
        if (Step(self->firstFlow))
            return true;
        // The link flow marks the store dirty but does not save it. Saving here keeps a new link
        // even when the submission fails.
        Skarrow_OnlineServiceClient_SaveDirtyStores(client, nullptr);
        Map* user = User(client);
        QorvString* link = Skarrow_OnlineServiceClient_LinkToken(client, nullptr);
        QorvString* session = Skarrow_OnlineServiceClient_SessionToken(client, nullptr);
        // Without link, session, service key or event times nothing can be submitted. The flow
        // leaves through state 9, and pendingBest stays in the store.
        if (IsEmpty(link) || IsEmpty(session) || GetText(user, "serviceKey") == nullptr ||
            GetLong(user, "eventStart", 0) == 0 || GetLong(user, "eventEnd", 0) == 0)
        {
            self->state = 9;
            break;
        }
        Map* body = NewMap();
        SetLong(body, "score", GetInt(user, "pendingBest", 0));
        SetLong(body, "level", self->level);
        SetText(body, "name", Skarrow_OnlineServiceClient_SocialUserName(nullptr));
        self->request = NewRequest("POST", Url("/submit"), body, "submission: ");
        if (self->request == nullptr)
        {
            self->state = 9;
            break;
        }
        WithSecret(self->request, "Authorization", "Session ", session);
        WithSecret(self->request, "X-Account-Token", "", link);
        self->settled = false;
        Start(self->request, nullptr);
        // In the link chain outcome holds the result of a check; here it holds the score that was
        // sent. State 3 takes it as submittedBest when the backend accepts.
        self->outcome = GetInt(user, "pendingBest", 0);
        self->state = 3;
        [[fallthrough]];
    }
    case 3:
    {
        if (Waiting(self))
            return true;
        Map* user = User(client);
        Map* answer = Answer(self->request);
        const int32_t status = Status(self->request);
        if (answer != nullptr && user != nullptr)
        {
            if (GetBool(answer, "accepted"))
            {
                Remove(user, "pendingBest");
                SetLong(user, "submittedBest", self->outcome);
                // The key and times of the event are copied from the user map to the primary store
                // itself. OnSessionAnswer replaces the user map with a new session, and these
                // copies outlive that.
                SetText(client->primary, "acceptedKey", GetText(user, "serviceKey"));
                SetLong(client->primary, "acceptedStart", GetLong(user, "eventStart", 0));
                SetLong(client->primary, "acceptedEnd", GetLong(user, "eventEnd", 0));
            }
            else
                SetBool(user, "closed", true);
            client->primaryDirty = true;
        }
        else if (status == 404 && user != nullptr)
        {
            SetBool(user, "closed", true);
            client->primaryDirty = true;
        }
        else if (status == 400 && self->request->response != nullptr &&
                 Utf8Of(Skarrow_HttpResponse_get_Text(self->request->response, nullptr)) == "stale link")
        {
            Log(u"the backend no longer knows the account link; it is dropped");
            Skarrow_OnlineServiceClient_ClearLink(client, nullptr);
            // One repetition is allowed. The first flow starts another with retry set, which finds
            // no link token and gets a new one through chain A; if that one meets a stale link
            // too, it ends through state 9.
            if (!self->retry)
            {
                // Cleared before the new flow starts, because that flow waits in its state 1 until
                // the flag is free.
                client->syncing = false;
                self->state = kOver;
                Skarrow_CoroutineHost_Start(
                    Skarrow_OnlineServiceClient_SubmissionRoutine(client, self->level, self->score, true, true, nullptr),
                    nullptr);
                return false;
            }
        }
        else
            Log("submission: ", ErrorText(self->request));
        self->state = 9;
        break;
    }
    default:
        break;
    }
    if (self->state != 9)
        return false;
    // The flag is cleared and the state set before the handlers are called, so a handler may start
    // a sync or another submission.
    client->syncing = false;
    self->state = kOver;
    if (self->pendingChanged)
        Skarrow_OnlineServiceClient_RaiseSyncFinished(client, false, nullptr);
    return false;
}

// --- Friends ----------------------------------------------------------------------------------------------

void AddSocialFriends(Client* client)
{
    Skarrow_OnlineSocialView_t* view = SocialWithFriends();
    for (int32_t i = 0; i < FriendCount(view); ++i)
    {
        Skarrow_OnlinePerson_t* person = PersonListOps::Get(view->friends, i);
        if (person == nullptr)
            continue;
        // The friends store maps a social id to the player id the backend gave for it. A friend
        // without an entry is not known to the backend yet and gets no record.
        QorvString* playerId = GetText(GetMap(client->friendsStore, Utf8Of(person->socialId).c_str()), "playerId");
        if (playerId == nullptr)
            continue;
        Skarrow_FriendRecord_t* record = FindRecord(client, playerId);
        if (record == nullptr)
            record = AddRecord(client, playerId, true, person);
        // A record can exist already from another source. It is kept and marked as a social
        // friend, and its person is replaced by the one from the social view.
        record->isSocialFriend = true;
        record->person = person;
    }
}

// Sends the ids to `path` with the session and waits for the answer in state 1; false when there are
// no ids or the request cannot be made.
bool SendIdsWithSession(Flow* self, List* ids, const char* path, const char* prefix)
{
    if (ListOps::Count(ids) == 0)
        return false;
    Map* body = NewMap();
    Set(body, "ids", reinterpret_cast<QorvObject*>(ids));
    self->request = NewRequest("POST", Url(path), body, prefix);
    if (self->request == nullptr)
        return false;
    WithSecret(self->request, "Authorization", "Session ",
               Skarrow_OnlineServiceClient_SessionToken(self->client, nullptr));
    self->settled = false;
    Start(self->request, nullptr);
    self->state = 1;
    return true;
}

bool FriendsStep(Flow* self)
{
    Client* client = self->client;
    if (self->state == 0)
    {
        const int64_t now = NowSeconds();
        // Measured from the last answer that held entries. With 1800 seconds and a refresh at
        // 1000, the friends rest up to and including 2800.
        if (now - client->lastFriendsRefresh <= SettingInt("onlineFriendsLife", 1800))
            return false;
        Skarrow_OnlineSocialView_t* view = SocialWithFriends();
        List* ids = NewList();
        for (int32_t i = 0; i < FriendCount(view); ++i)
        {
            Skarrow_OnlinePerson_t* person = PersonListOps::Get(view->friends, i);
            int64_t id = 0;
            // A friend whose player id is stored is not asked for again, so the request carries
            // new friends alone and is left out when there are none.
            if (person == nullptr || Has(client->friendsStore, Utf8Of(person->socialId).c_str()))
                continue;
            if (ParseId(person->socialId, id))
                ListOps::Add(ids, qorv::codegen::Box(qorv_defaults.int64Class, id));
        }
        if (!SendIdsWithSession(self, ids, "/friends", "friends: "))
            return false;
    }
    if (Waiting(self))
        return true;
    Map* answer = Answer(self->request);
    List* entries = GetList(answer, "entries");
    if (entries != nullptr)
    {
        // Set on an answer with entries and not on the send, so a failed request is repeated by
        // the next sync instead of waiting out the interval.
        client->lastFriendsRefresh = NowSeconds();
        for (int32_t i = 0; i < ListOps::Count(entries); ++i)
        {
            Map* entry = AsMap(ListOps::Get(entries, i));
            QorvString* socialId = GetText(entry, "userId");
            QorvString* playerId = GetText(entry, "playerId");
            if (socialId == nullptr || playerId == nullptr)
                continue;
            Map* stored = NewMap();
            SetText(stored, "playerId", playerId);
            MapOps::Set(client->friendsStore, socialId, reinterpret_cast<QorvObject*>(stored));
            client->friendsDirty = true;
        }
    }
    else
        Log("friends: ", ErrorText(self->request));
    AddSocialFriends(client);
    return false;
}

// --- Pictures ---------------------------------------------------------------------------------------------

bool PictureStep(Flow* self, QorvClass* recordListClass)
{
    Client* client = self->client;
    if (self->state == 0)
    {
        // The people are collected before the first download. The flow waits many frames and calls
        // script code between pictures, and friendRecords may change or be replaced in that time;
        // the list does not. Taken are records that are no social friends, have a person and lack
        // a picture.
        auto* people = RecordListOps::New(recordListClass, 0);
        FriendMapOps::ForEach(client->friendRecords, [&](QorvString*, Skarrow_FriendRecord_t* record) {
            if (record != nullptr && !record->isSocialFriend && record->person != nullptr &&
                IsNullByEngineComparison(reinterpret_cast<VexelEngine_Object_t*>(record->person->picture)))
                RecordListOps::Add(people, record);
        });
        self->people = people;
        self->index = 0;
        self->state = 1;
    }
    for (;;)
    {
        if (self->state == 1)
        {
            if (self->index >= RecordListOps::Count(self->people))
                return false;
            Skarrow_FriendRecord_t* record = RecordListOps::Get(self->people, self->index);
            int64_t id = 0;
            // The id has to be a number other than 0 to have a picture. Others are passed over
            // without a request.
            if (!ParseId(record->person->socialId, id) || id == 0)
            {
                ++self->index;
                continue;
            }
            // The wait leaves index and state alone, so after the pause the flow goes on with the
            // same person.
            if (Paused(client))
                return true;
            self->request = NewRequest("IMAGE", Url("/picture/") + Escaped(record->person->socialId), nullptr, "picture: ");
            if (self->request == nullptr)
            {
                ++self->index;
                continue;
            }
            self->settled = false;
            Start(self->request, nullptr);
            self->state = 2;
        }
        if (Waiting(self))
            return true;
        // Index and state move on before the answer is judged. A failed picture is therefore
        // skipped by the continue statements below and not asked for again in this run.
        Skarrow_FriendRecord_t* record = RecordListOps::Get(self->people, self->index);
        ++self->index;
        self->state = 1;
        VexelEngine_Texture2D_t* texture = nullptr;
        if (Skarrow_HttpRequest_get_IsSuccess(self->request, nullptr) && self->request->response != nullptr &&
            Skarrow_HttpResponseExtensions_HasMediaType(self->request->response, nullptr))
            texture = Skarrow_HttpResponseExtensions_ToTexture(self->request->response, nullptr);
        if (IsNullByEngineComparison(reinterpret_cast<VexelEngine_Object_t*>(texture)))
        {
            Log("picture: ", ErrorText(self->request) + (Skarrow_HttpRequest_get_IsSuccess(self->request, nullptr)
                                                             ? u" (the answer is no image)"
                                                             : u""));
            continue;
        }
        const int32_t width = qorv::codegen::CallVirtual<int32_t>(texture, VexelEngine_Texture_get_width_Slot);
        const int32_t height = qorv::codegen::CallVirtual<int32_t>(texture, VexelEngine_Texture_get_height_Slot);
        if (width == kUnreadableImageSize && height == kUnreadableImageSize)
            continue;
        record->person->picture = texture;
        // The handlers are script code: the flow's own fields are read again afterwards.
        if (Skarrow_OnlinePictureChanged_t* handlers = SkarrowEvents::Read(client->pictureChanged))
            Skarrow_OnlinePictureChanged_Invoke(handlers, record, nullptr);
        // A handler may have disposed the flow. Without this test the loop would pass over the
        // block for state 1 and read the old answer again for the next person.
        if (self->state == kOver)
            return false;
    }
}

// --- Content ----------------------------------------------------------------------------------------------

bool ContentStep(Flow* self)
{
    Client* client = self->client;
    // Ties the stored content to a session without storing the token itself. No session gives an
    // empty text.
    auto fingerprintNow = [client] {
        const std::string session = Utf8Of(Skarrow_OnlineServiceClient_SessionToken(client, nullptr));
        return session.empty() ? std::string() : Fingerprint(session);
    };
    if (self->state == 0)
    {
        const std::string fingerprint = fingerprintNow();
        QorvString* stored = GetText(client->content, "session");
        // Content of another session, or without entries, is replaced by an empty map, so that
        // entries of different sessions do not mix. The session mark is written later, with the
        // answer.
        if (stored == nullptr || Utf8Of(stored) != fingerprint || GetMap(client->content, "entries") == nullptr)
        {
            client->content = NewMap();
            Set(client->content, "entries", reinterpret_cast<QorvObject*>(NewMap()));
        }
        Map* entries = GetMap(client->content, "entries");
        List* ids = NewList();
        // Asks for the friends whose player id is no key in the entries yet. ListContains drops
        // repeated ids, as two social ids may lead to the same player.
        MapOps::ForEach(client->friendsStore, [&](QorvString*, QorvObject* value) {
            QorvString* playerId = GetText(AsMap(value), "playerId");
            if (playerId != nullptr && !MapOps::ContainsKey(entries, playerId) && !ListContains(ids, playerId))
                ListOps::Add(ids, reinterpret_cast<QorvObject*>(playerId));
        });
        if (!SendIdsWithSession(self, ids, "/content", "content: "))
            return false;
    }
    if (Waiting(self))
        return true;
    Map* answer = Answer(self->request);
    if (answer == nullptr)
    {
        Log("content: ", ErrorText(self->request));
        return false;
    }
    bool applied = false;
    const std::string fingerprint = fingerprintNow();
    qorv::codegen::TryCatch(
        qorv_defaults.exceptionClass,
        [&] {
            SetText(client->content, "session", Text(fingerprint));
            Map* entries = GetMap(client->content, "entries");
            List* received = GetList(answer, "entries");
            for (int32_t i = 0; received != nullptr && i < ListOps::Count(received); ++i)
            {
                Map* entry = AsMap(ListOps::Get(received, i));
                QorvString* key = GetText(entry, "key");
                QorvString* text = GetText(entry, "text");
                const int32_t index = GetInt(entry, "index", -1);
                // -1 is the fallback for an absent index, so absent and negative indexes are
                // refused together. One bad entry is skipped and the rest of the answer still
                // counts.
                if (key == nullptr || IsEmpty(text) || index < 0)
                {
                    Log(u"a content entry without key, text or index is skipped");
                    continue;
                }
                Map* stored = NewMap();
                SetText(stored, "text", text);
                SetLong(stored, "index", index);
                MapOps::Set(entries, key, reinterpret_cast<QorvObject*>(stored));
            }
            // Reached when the whole answer went through. After an exception the content is
            // neither saved nor indexed, though entries set before it stay in the map in memory.
            applied = true;
        },
        [&](QorvException*) { applied = false; });
    if (!applied)
    {
        Log("content: ", ErrorText(self->request));
        return false;
    }
    Skarrow_OnlineServiceClient_SaveStore(Text("online-content.json"), reinterpret_cast<QorvObject*>(client->content),
                                          nullptr);
    // The index follows the entries, so it is built again after they have changed and been saved.
    Skarrow_OnlineServiceClient_RebuildContentIndex(client, nullptr);
    return false;
}

// --- Event ------------------------------------------------------------------------------------------------

void Report(Flow* self, bool value)
{
    // The flow is over before the callback runs, so a callback that steps or asks this flow finds
    // it finished.
    self->state = kOver;
    if (System_Action_1_Boolean_t* callback = self->callback)
        System_Action_1_Invoke_Boolean(callback, value, nullptr);
}

bool EventStep(Flow* self, QorvClass* textListClass)
{
    Client* client = self->client;
    if (self->state == 0)
    {
        // Without a backend the event stays as it is: nothing is asked and no session is needed.
        if (!Skarrow_OnlineServiceClient_get_HasBackend(nullptr))
        {
            Report(self, false);
            return false;
        }
        const int64_t now = NowSeconds();
        auto* ids = TextListOps::New(textListClass, 0);
        FriendMapOps::ForEach(client->friendRecords,
                              [&](QorvString* playerId, Skarrow_FriendRecord_t*) { TextListOps::Add(ids, playerId); });
        QorvString* token = Skarrow_OnlineServiceClient_SessionToken(client, nullptr);
        Skarrow_EventRecord_t* current = client->currentEvent;
        // The event is fetched when there is none, when it belongs to another session token, when
        // its interval has passed or when a new friend has appeared. The first two leave due at
        // true without looking at the time.
        bool due = true;
        if (current != nullptr && SameText(current->token, token))
        {
            const bool ended = Skarrow_EventRecord_get_Ended(current, nullptr);
            // An event that has ended without a final result is asked for at the short interval,
            // 30 seconds by default, so the result shows soon. A running or final one uses 300.
            const int64_t interval = ended && !current->isFinal ? SettingInt("onlineEventShortInterval", 30)
                                                                : SettingInt("onlineEventLongInterval", 300);
            // A fetch time in the future comes from a clock that was set back. With 0 the fetch is
            // due again.
            if (client->lastEventFetch > now)
                client->lastEventFetch = 0;
            due = now - client->lastEventFetch > interval;
            // Inside the interval a single friend id that the last request did not carry is enough
            // to fetch again. After a and b, the ids a and c are due, but a alone is not: friends
            // who are gone do not count.
            if (!due && client->lastEventIds != nullptr)
                for (int32_t i = 0; i < TextListOps::Count(ids) && !due; ++i)
                {
                    bool known = false;
                    for (int32_t j = 0; j < TextListOps::Count(client->lastEventIds) && !known; ++j)
                        known = SameText(TextListOps::Get(client->lastEventIds, j), TextListOps::Get(ids, i));
                    due = !known;
                }
        }
        if (!due)
        {
            Report(self, false);
            return false;
        }
        // Time and ids are noted before the request, so a failed fetch also waits out the interval
        // while the event belongs to the same session.
        client->lastEventFetch = now;
        client->lastEventIds = ids;
        List* sent = NewList();
        for (int32_t i = 0; i < TextListOps::Count(ids); ++i)
            ListOps::Add(sent, reinterpret_cast<QorvObject*>(TextListOps::Get(ids, i)));
        Map* body = NewMap();
        Set(body, "ids", reinterpret_cast<QorvObject*>(sent));
        self->request = NewRequest("POST", Url("/event"), body, "event: ");
        if (self->request == nullptr)
        {
            Report(self, false);
            return false;
        }
        WithSecret(self->request, "Authorization", "Session ", token);
        self->settled = false;
        Start(self->request, nullptr);
        self->state = 1;
    }
    if (Waiting(self))
        return true;
    if (Skarrow_OnlineServiceClient_ApplyEventAnswer(client, self->request, nullptr))
    {
        Report(self, false);
        return false;
    }
    Log("event: ", ErrorText(self->request));
    // 404 means that the backend does not know the event for this session. The true sent to the
    // callback makes the sync ask for a new session; other failures are logged and the sync goes
    // on.
    Report(self, Status(self->request) == 404);
    return false;
}

// --- Result time ------------------------------------------------------------------------------------------

bool ResultTimeStep(Flow* self)
{
    Client* client = self->client;
    if (self->state == 0)
    {
        Map* user = User(client);
        // The stamp is fetched once and then kept. OnSessionAnswer removes it when the session
        // token changes, which lets this flow run again.
        if (Has(client->primary, "resultStamp") || user == nullptr)
            return false;
        // With no submitted score there is no result to ask for, so the present time becomes the
        // stamp without a request.
        if (GetInt(user, "submittedBest", 0) < 1)
        {
            SetLong(client->primary, "resultStamp", NowSeconds());
            client->primaryDirty = true;
            return false;
        }
        QorvString* link = Skarrow_OnlineServiceClient_LinkToken(client, nullptr);
        if (IsEmpty(link))
            return false;
        const std::string url = Url("/result") + "?key=" + Escaped(Skarrow_OnlineServiceClient_get_StoredServiceKey(client, nullptr));
        self->request = NewRequest("GET", url, nullptr, "result time: ");
        if (self->request == nullptr)
            return false;
        WithSecret(self->request, "X-Account-Token", "", link);
        self->settled = false;
        Start(self->request, nullptr);
        self->state = 1;
    }
    if (Waiting(self))
        return true;
    Map* answer = Answer(self->request);
    int64_t time = 0;
    if (answer != nullptr && AsLong(Get(answer, "resultTime"), time))
    {
        // The backend gives the time by its own clock, and the skew moves it to the clock of the
        // device: 5000 with a skew of -20 is stored as 4980.
        SetLong(client->primary, "resultStamp", time + SkewSeconds(self->request));
        client->primaryDirty = true;
    }
    else
        Log("result time: ", ErrorText(self->request));
    return false;
}

// --- Both -------------------------------------------------------------------------------------------------

bool MoveOn(QorvObject* routine, QorvClass* enumerator)
{
    if (routine == nullptr)
        return false;
    // A flow of this client is stepped directly; another enumerator goes through the interface. A
    // null routine counts as finished, so WhenAll can be given one.
    if (routine->klass == Kinds().flow)
        return Step(reinterpret_cast<Flow*>(routine));
    return qorv::codegen::CallInterface<bool>(routine, enumerator, System_Collections_IEnumerator_MoveNext_Slot);
}
} // namespace

extern "C" bool Skarrow_OnlineClientFlow_MoveNext(Flow* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_OnlineClientFlow_MoveNext);
    NullCheck(self);
    // Stepping a finished or disposed flow does nothing, so a parent may ask a child again without
    // starting it over.
    if (self->state == kOver)
        return false;
    self->current = nullptr;
    bool goesOn = false;
    switch (self->kind)
    {
    case 0:
        goesOn = SyncGateStep(self);
        break;
    case 1:
    {
        System_Action_1_Boolean_t* setter = self->callback;
        if (setter == nullptr)
        {
            // The delegate is bound to this flow and made in the first step, then kept in
            // callback, so later steps use the same one. A sync flow has no other use for that
            // field.
            setter = qorv::codegen::New<System_Action_1_Boolean_t>(QORV_CLASS("System.Action<System.Boolean>"));
            System_Action_1_ctor_Boolean(setter, reinterpret_cast<QorvObject*>(self),
                                         reinterpret_cast<intptr_t>(QORV_METHOD("Skarrow.OnlineClientFlow::SetResession")),
                                         nullptr);
            self->callback = setter;
        }
        goesOn = SyncStep(self, setter);
        break;
    }
    case 2:
        goesOn = FriendsStep(self);
        break;
    case 3:
        goesOn = ListStep(self);
        break;
    case 4:
        goesOn = EventStep(self, QORV_CLASS("System.Collections.Generic.List<System.String>"));
        break;
    case 5:
        goesOn = PictureStep(self, QORV_CLASS("System.Collections.Generic.List<Skarrow.FriendRecord>"));
        break;
    case 6:
        goesOn = ContentStep(self);
        break;
    case 7:
        goesOn = ResultTimeStep(self);
        break;
    case 8:
        goesOn = SubmissionStep(self);
        break;
    case 9:
        goesOn = LinkStep(self);
        break;
    case 10:
    {
        QorvClass* enumerator = QORV_CLASS("System.Collections.IEnumerator");
        // Both routines advance in the same step, the first one first. A finished routine is
        // marked and not stepped again, and the pair is over when both marks are set.
        if (!self->firstDone)
            self->firstDone = !MoveOn(self->first, enumerator);
        if (!self->secondDone)
            self->secondDone = !MoveOn(self->second, enumerator);
        goesOn = !(self->firstDone && self->secondDone);
        break;
    }
    default:
        break;
    }
    // The step functions can end by returning false alone. This line makes the end lasting, also
    // for a kind the switch does not know.
    if (!goesOn)
        self->state = kOver;
    return goesOn;
}

// --- The client's flow entry points ------------------------------------------------------------------------

namespace
{
// The kind has to match the case in MoveNext, as nothing else ties a flow to its step function. A
// flow does nothing until it is stepped by the coroutine host or by a parent flow.
QorvObject* Made(Client* self, int32_t kind)
{
    return reinterpret_cast<QorvObject*>(NewFlow(NullCheck(self), kind));
}
} // namespace

extern "C" VexelEngine_Coroutine_t* Skarrow_OnlineServiceClient_StartSync(Client* self, const QorvMethod*)
{
    // Goes through the gate, so the call may come at any time: it starts a sync, queues one or
    // ends at once when one is queued already.
    return Skarrow_CoroutineHost_Start(Skarrow_OnlineServiceClient_SyncGate(self, nullptr), nullptr);
}

extern "C" QorvObject* Skarrow_OnlineServiceClient_SyncGate(Client* self, const QorvMethod*)
{
    return Made(self, 0);
}

extern "C" QorvObject* Skarrow_OnlineServiceClient_SyncRoutine(Client* self, const QorvMethod*)
{
    return Made(self, 1);
}

extern "C" QorvObject* Skarrow_OnlineServiceClient_FriendsRefreshRoutine(Client* self, const QorvMethod*)
{
    return Made(self, 2);
}

extern "C" QorvObject* Skarrow_OnlineServiceClient_ListRefreshRoutine(Client* self, int32_t list, const QorvMethod*)
{
    QorvObject* flow = Made(self, 3);
    // A number other than 0 means the second list, so ListStep sees 0 or 1 only.
    Skarrow_OnlineClientFlow_SetList(reinterpret_cast<Flow*>(flow), list == 0 ? 0 : 1, nullptr);
    return flow;
}

extern "C" QorvObject* Skarrow_OnlineServiceClient_EventRoutine(Client* self, System_Action_1_Boolean_t* callback,
                                                                const QorvMethod*)
{
    QorvObject* flow = Made(self, 4);
    Skarrow_OnlineClientFlow_SetCallback(reinterpret_cast<Flow*>(flow), callback, nullptr);
    return flow;
}

extern "C" QorvObject* Skarrow_OnlineServiceClient_PictureRoutine(Client* self, const QorvMethod*)
{
    return Made(self, 5);
}

extern "C" QorvObject* Skarrow_OnlineServiceClient_ContentExchangeRoutine(Client* self, const QorvMethod*)
{
    return Made(self, 6);
}

extern "C" QorvObject* Skarrow_OnlineServiceClient_ResultTimeRoutine(Client* self, const QorvMethod*)
{
    return Made(self, 7);
}

extern "C" QorvObject* Skarrow_OnlineServiceClient_SubmissionRoutine(Client* self, int32_t level, int32_t score, bool retry,
                                                                     bool fromSync, const QorvMethod*)
{
    QorvObject* flow = Made(self, 8);
    Skarrow_OnlineClientFlow_SetSubmission(reinterpret_cast<Flow*>(flow), level, score, retry, fromSync, nullptr);
    return flow;
}

extern "C" VexelEngine_Coroutine_t* Skarrow_OnlineServiceClient_StartSubmission(Client* self, int32_t level, int32_t score,
                                                                               const QorvMethod*)
{
    return Skarrow_CoroutineHost_Start(Skarrow_OnlineServiceClient_SubmissionRoutine(self, level, score, false, false, nullptr),
                                       nullptr);
}

extern "C" QorvObject* Skarrow_OnlineServiceClient_LinkRoutine(Client* self, const QorvMethod*)
{
    return Made(self, 9);
}

extern "C" QorvObject* Skarrow_OnlineServiceClient_WhenAll(Client* self, QorvObject* first, QorvObject* second,
                                                           const QorvMethod*)
{
    QorvObject* flow = Made(self, 10);
    Skarrow_OnlineClientFlow_SetBoth(reinterpret_cast<Flow*>(flow), first, second, nullptr);
    return flow;
}

// --- Session -----------------------------------------------------------------------------------------------

extern "C" void Skarrow_OnlineServiceClient_RequestSession(Client* self, const QorvMethod*)
{
    // A session request counts as a sync. With one running the call is dropped, not queued. The
    // flag set below stays until the request fails or the sync that follows it ends.
    if (NullCheck(self)->syncing)
        return;
    self->syncing = true;
    Skarrow_OnlineServiceClient_StartSessionRequest(self, nullptr);
}

// Expects client->syncing to be set by the caller. The ways that lead to no answer end the sync
// through EndSync, and a request that is under way leaves that to OnSessionAnswer. A new early
// return here needs the EndSync call too, or the client stays busy.
extern "C" void Skarrow_OnlineServiceClient_StartSessionRequest(Client* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_OnlineServiceClient_StartSessionRequest);
    if (!Skarrow_OnlineServiceClient_get_HasBackend(nullptr))
    {
        // No backend is no fault of the run: one information line, then the sync ends quietly.
        auto* statics = Skarrow_OnlineServiceClient_Statics(QORV_CLASS("Skarrow.OnlineServiceClient"));
        if (!statics->noBackendLogged)
        {
            statics->noBackendLogged = true;
            Skarrow_GameLog_Log(reinterpret_cast<QorvObject*>(
                                    QORV_STRING("OnlineServiceClient: no online backend is configured; the client stays offline")),
                                nullptr, nullptr);
        }
        Skarrow_OnlineServiceClient_EndSync(NullCheck(self), false, nullptr);
        return;
    }
    QorvString* key = Skarrow_OnlineServiceClient_get_StoredServiceKey(NullCheck(self), nullptr);
    if (IsEmpty(key))
    {
        Log(u"no service key is stored, no session is asked for");
        Skarrow_OnlineServiceClient_EndSync(self, false, nullptr);
        return;
    }
    Request* request = NewRequest("GET", Url("/session") + "?key=" + Escaped(key), nullptr, "session: ");
    if (request == nullptr)
    {
        Skarrow_OnlineServiceClient_EndSync(self, false, nullptr);
        return;
    }
    // The closure: the key the session is asked for.
    request->context = reinterpret_cast<QorvObject*>(key);
    auto* handler = qorv::codegen::New<Skarrow_HttpCompletedHandler_t>(QORV_CLASS("Skarrow.HttpCompletedHandler"));
    Skarrow_HttpCompletedHandler_ctor(handler, reinterpret_cast<QorvObject*>(self),
                                      reinterpret_cast<intptr_t>(QORV_METHOD("Skarrow.OnlineServiceClient::OnSessionAnswer")),
                                      nullptr);
    Start(request, handler);
    // Recognises the mark that Start leaves after an exception: state 6 with an exception and no
    // response. The syncing test keeps a sync that was already ended from being ended twice.
    if (Skarrow_HttpRequest_get_IsDone(request, nullptr) && request->state == 6 && request->response == nullptr &&
        request->exception != nullptr && !Skarrow_HttpRequest_get_IsSuccess(request, nullptr))
    {
        // A send refused at once calls no handler.
        if (self->syncing)
        {
            Log("session: ", ErrorText(request));
            Skarrow_OnlineServiceClient_EndSync(self, false, nullptr);
        }
    }
}

extern "C" void Skarrow_OnlineServiceClient_OnSessionAnswer(Client* self, QorvObject* answered, bool, const QorvMethod*)
{
    NullCheck(self);
    auto* request = reinterpret_cast<Request*>(answered);
    // This request belongs to no flow, so Waiting does not settle it and the back-off has to be
    // told here.
    Settle(request);
    Map* answer = Answer(request);
    QorvString* token = GetText(answer, "token");
    // A failed request and an answer without a token end the same way: the sync is over, and the
    // stored user and session are left untouched.
    if (IsEmpty(token))
    {
        Log("session: ", ErrorText(request) + (answer != nullptr ? u" (the answer holds no session token)" : u""));
        Skarrow_OnlineServiceClient_EndSync(self, false, nullptr);
        return;
    }
    // The same token means the session simply goes on, and nothing stored is changed. A new one
    // starts a new user map, and what depended on the old session is removed or put aside first.
    if (!SameText(token, Skarrow_OnlineServiceClient_SessionToken(self, nullptr)))
    {
        Remove(self->primary, "resultStamp");
        Map* old = User(self);
        // An old user with a pending or submitted score is kept as previousUser, without its two
        // lists, and replaces an earlier one there. A user without a score is dropped.
        if (old != nullptr && (Has(old, "pendingBest") || Has(old, "submittedBest")))
        {
            Remove(old, "list1");
            Remove(old, "list2");
            Set(self->primary, "previousUser", reinterpret_cast<QorvObject*>(old));
        }
        Map* user = NewMap();
        // The key comes from the request and not from the store, so the new user carries the key
        // this session was asked with, even if the stored one has changed since.
        SetText(user, "serviceKey", AsText(request->context));
        Set(self->primary, "user", reinterpret_cast<QorvObject*>(user));
        SaveSecret("online.session", Utf8Of(token));
        // The records belong to the old session. A new map is put in place instead of emptying the
        // old one, so the list of a running picture flow still points to valid records.
        self->friendRecords = FriendMapOps::New(Kinds().friendMap, 0, nullptr);
        self->primaryDirty = true;
        self->freshSession = true;
    }
    // The sync is started directly and not through the gate: client->syncing is still set from the
    // request, and a gate would wait for it to clear.
    Skarrow_CoroutineHost_Start(Skarrow_OnlineServiceClient_SyncRoutine(self, nullptr), nullptr);
}
