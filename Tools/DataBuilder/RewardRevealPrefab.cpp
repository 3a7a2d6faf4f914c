// The reward popup of the screen prefabs (AddRewardRevealPopup, DataBuilderObjects.h): the game's
// RewardRevealScreen on the popup's root over its parts, and the prefabs it builds its models,
// icons, cards and particle effects from, each a root of its own in the prefab file.
#include <iterator>
#include <map>
#include <string>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Array.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Field.h"
#include "Runtime/Cil/CilManager.h"
#include "Runtime/Cil/CilScript.h"
#include "Runtime/Cil/ScriptingClassLookup.h"
#include "Runtime/Cil/ScriptingObjects.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Tools/DataBuilder/DataBuilderObjects.h"
#include "Tools/DataBuilder/PlayerDataBuilder.h"

using namespace DataBuilderObjects;

namespace
{
// Where the popup's prefabs and their script assets lie in the prefab file: far above the other
// prefabs' path ids (the popup's root and its parts lie at the popup's own path id and after it).
constexpr int64_t kRewardScriptPathID = 5000;
constexpr int64_t kRewardPartsPathID = 5100;

// The tap areas of the popup in its panel's pixels: the box and the continue tap cover the middle,
// the store buttons the strip below the box.
constexpr float kTapAreaSize[3] = {400.0f, 300.0f, 1.0f};
constexpr float kButtonSize[3] = {180.0f, 60.0f, 1.0f};
constexpr int32_t kLabelFontSize = 24;

struct RewardPopupMaker
{
    FileObjects& objects;
    int64_t pathID = kRewardPartsPathID;
    int64_t scriptPathID = kRewardScriptPathID;
    std::map<std::string, CilScript*> scripts;
    bool ok = true;

    explicit RewardPopupMaker(FileObjects& made) : objects(made) {}

    CilScript* ScriptOf(const char* className)
    {
        auto found = scripts.find(className);
        if (found != scripts.end())
            return found->second;
        QorvClass* klass = Scripting::FindClassOptional(kLevel0ScriptAssembly, kLevel0ScriptNamespace, className);
        CilScript* script = klass != nullptr ? AddResolvedGameScript(klass, objects, scriptPathID++) : nullptr;
        if (script == nullptr)
        {
            Fail(std::string("the reward popup needs the game's class ") + className);
            ok = false;
        }
        scripts[className] = script;
        return script;
    }
    QorvObject* Script(GameObject* gameObject, const char* className)
    {
        CilScript* script = gameObject != nullptr ? ScriptOf(className) : nullptr;
        QorvObject* added = script != nullptr ? AddUnwokenScriptComponent(*gameObject, *script, objects, pathID++) : nullptr;
        if (added == nullptr)
            ok = false;
        return added;
    }
    GameObject* Node(const char* name, GameObject* parent, const Vector3f& position = Vector3f(0, 0, 0))
    {
        GameObject* made = AddGameObject(name, parent, position, objects, pathID);
        if (made == nullptr)
            ok = false;
        return made;
    }
    static QorvObject* Managed(Object* object) { return object != nullptr ? Scripting::GetOrCreateManagedObject(object) : nullptr; }
    void Set(QorvObject* instance, const char* field, QorvObject* value)
    {
        ok = ok && SetObjectField(instance, field, value);
    }
    void SetObject(QorvObject* instance, const char* field, GameObject* value) { Set(instance, field, Managed(value)); }
    BoxCollider* Box(GameObject* gameObject, const float (&size)[3])
    {
        auto* box = gameObject != nullptr ? static_cast<BoxCollider*>(AddComponentByName(*gameObject, "BoxCollider"))
                                          : nullptr;
        if (box == nullptr)
        {
            Fail("the reward popup's tap areas cannot be made");
            ok = false;
            return nullptr;
        }
        objects[pathID++] = box;
        box->SetSize(Vector3f(size[0], size[1], size[2]));
        return box;
    }
    QorvObject* Label(const char* name, GameObject* parent, const Vector3f& position, int32_t width)
    {
        QorvObject* label = Script(Node(name, parent, position), "UILabel");
        const ColorRGBAf white(1, 1, 1, 1);
        ok = ok && label != nullptr && SetIntField(label, "mWidth", width) &&
             SetIntField(label, "mHeight", kLabelFontSize + 4) && SetIntField(label, "mDepth", 5) &&
             SetValueField(label, "mColor", &white) && SetIntField(label, "mFontSize", kLabelFontSize);
        return label;
    }
    // A tap area whose click sends `function` to the receiver.
    BoxCollider* Tap(const char* name, GameObject* parent, const Vector3f& position, const float (&size)[3],
                     GameObject* receiver, const char* function)
    {
        GameObject* area = Node(name, parent, position);
        BoxCollider* box = Box(area, size);
        if (function != nullptr)
        {
            QorvObject* message = Script(area, "UIButtonMessage");
            SetObject(message, "target", receiver);
            Set(message, "functionName", reinterpret_cast<QorvObject*>(qorv::codegen::NewString(function)));
        }
        return box;
    }
    // A managed array of the field's element type holding the objects.
    void SetArray(QorvObject* instance, const char* field, const std::vector<QorvObject*>& elements)
    {
        const QorvField* record = instance != nullptr ? qorv::vm::Class::GetFieldFromName(instance->klass, field) : nullptr;
        if (record == nullptr)
        {
            Fail(std::string("the reward popup's class has no array ") + field);
            ok = false;
            return;
        }
        QorvClass* arrayClass = qorv::vm::Class::FromType(qorv::vm::Field::GetType(record));
        QorvArray* array =
            qorv::codegen::NewArray(qorv::vm::Class::GetElementClass(arrayClass), int32_t(elements.size()));
        for (size_t i = 0; i < elements.size(); ++i)
            qorv::codegen::ArrayElement<QorvObject*>(array, int32_t(i)) = elements[i];
        Set(instance, field, reinterpret_cast<QorvObject*>(array));
    }

    // The prefabs the screen instantiates: plain roots of the file.
    GameObject* Box(const char* name)
    {
        GameObject* box = Node(name, nullptr);
        Node("Lid", box, Vector3f(0, 0.02f, 0));
        Node("Body", box);
        return box;
    }
    GameObject* Particles(const char* name)
    {
        GameObject* root = Node(name, nullptr);
        GameObject* sparks = Node("Sparks", root);
        ParticleSystem* system = sparks != nullptr ? AddParticleSystem(*sparks, objects, pathID) : nullptr;
        if (system == nullptr)
        {
            Fail("the reward popup's particle effects cannot be made");
            ok = false;
            return nullptr;
        }
        SetArray(Script(root, "FadingParticleEffect"), "particleSystems", {Managed(system)});
        return root;
    }
    // The card: its panel, its six sections and their labels.
    GameObject* Card()
    {
        GameObject* root = Node("RewardCard", nullptr);
        Script(root, "UIPanel");
        QorvObject* card = Script(root, "RewardCard");
        const char* sectionFields[] = {"plainSection", "jackpotSection", "goalSection",
                                       "levelSection", "codeSection",    "doubleSection"};
        const char* sectionNames[] = {"Plain", "Jackpot", "Goal", "Level", "Code", "Double"};
        GameObject* sections[6] = {};
        for (int32_t i = 0; i < 6; ++i)
        {
            sections[i] = Node(sectionNames[i], root);
            SetObject(card, sectionFields[i], sections[i]);
        }
        const struct
        {
            int32_t section;
            const char* field;
            const char* name;
            float y;
        } labels[] = {{0, "mainLabel", "Main", 10},
                      {0, "subLabel", "Sub", -20},
                      {1, "jackpotTitleLabel", "Jackpot Title", 20},
                      {1, "jackpotAmountLabel", "Jackpot Amount", -10},
                      {2, "goalTitleLabel", "Goal Title", 30},
                      {2, "goalKindLabel", "Goal Kind", 0},
                      {2, "goalAmountLabel", "Goal Amount", -30},
                      {3, "levelTitleLabel", "Level Title", 60},
                      {3, "levelTypeLabel", "Level Type", 30},
                      {3, "levelNumberLabel", "Level Number", 0},
                      {3, "levelTextLabel", "Level Text", -30},
                      {3, "levelNameLabel", "Level Name", -60},
                      {3, "levelNoteLabel", "Level Note", -90},
                      {4, "codeLabel", "Code Line", 20},
                      {4, "codeShadowLabel", "Code Shadow", 18},
                      {4, "codeCharsLabel", "Code Characters", -20},
                      {5, "doubleTitleLabel", "Double Title", 45},
                      {5, "doubleSubLabel", "Double Sub", 15},
                      {5, "doubleAmountLabel", "Double Amount", -15},
                      {5, "doubleItemLabel", "Double Item", -45}};
        for (const auto& label : labels)
            Set(card, label.field, Label(label.name, sections[label.section], Vector3f(0, label.y, 0), 400));
        return root;
    }
};
} // namespace

bool DataBuilderObjects::AddRewardRevealPopup(FileObjects& objects, const char* name, int64_t rootPathID)
{
    if (GetCilManagerPtr() == nullptr || BoxCollider::GetTypeStatic()->typeIndex == kUndefinedTypeIndex ||
        ParticleSystem::GetTypeStatic()->typeIndex == kUndefinedTypeIndex)
    {
        Fail("the reward popup needs the scripting manager, the physics and the particle classes");
        return false;
    }
    RewardPopupMaker make(objects);
    // The prefabs the screen instantiates, roots of their own: the popup's fields refer to them
    // wherever they lie in the file (a reference to an object its load has not read is loaded when
    // the popup's screen wakes).
    GameObject* smallBox = make.Box("Small Box");
    GameObject* largeBox = make.Box("Large Box");
    GameObject* goalModel = make.Node("Goal Model", nullptr);
    GameObject* specialModel = make.Node("Special Model", nullptr);
    const char* icons[][2] = {{"iconDefault", "Reward Icon"}, {"iconCoinsJackpot", "Jackpot Icon"},
                              {"iconItem1", "Item Icon 1"},   {"iconItem3", "Item Icon 3"},
                              {"iconItem15", "Item Icon 15"}, {"iconType7", "Board Icon"},
                              {"iconKeys", "Keys Icon"}};
    std::vector<GameObject*> iconObjects;
    for (const auto& icon : icons)
        iconObjects.push_back(make.Node(icon[1], nullptr));
    const struct
    {
        const char* field;
        const char* name;
        int32_t count;
    } iconLists[] = {{"iconCharacterTokens", "Token Icon ", 4},
                     {"iconUnlocks", "Unlock Icon ", 8},
                     {"iconGoal", "Goal Icon ", 3},
                     {"iconLevels", "Level Icon ", 5}};
    std::vector<std::vector<QorvObject*>> iconListObjects;
    for (const auto& list : iconLists)
    {
        iconListObjects.emplace_back();
        for (int32_t i = 1; i <= list.count; ++i)
            iconListObjects.back().push_back(make.Managed(make.Node((list.name + std::to_string(i)).c_str(), nullptr)));
    }
    GameObject* card = make.Card();
    GameObject* boxParticles = make.Particles("Box Particles");
    GameObject* goalParticles = make.Particles("Goal Particles");
    if (!make.ok)
        return false;

    // The popup's root with its screen and parts, at the popup's own path id (the resource names
    // it) and after it.
    make.pathID = rootPathID;
    const size_t objectsBefore = objects.size();
    const size_t scriptsBefore = make.scripts.size();
    GameObject* root = make.Node(name, nullptr);
    QorvObject* screen = make.Script(root, "RewardRevealScreen");
    if (screen == nullptr)
        return false;
    QorvObject* panel = make.Script(root, "UIPanel");
    make.Set(screen, "screenPanel", panel);

    // The holders' root: the first holder's depth of -50 lands on the panel's plane.
    make.SetObject(screen, "modelRoot", make.Node("Models", root, Vector3f(0, 0, 50)));
    make.Set(screen, "titleLabel", make.Label("Title", root, Vector3f(0, 250, 0), 600));
    GameObject* topBar = make.Node("Top Bar", root, Vector3f(0, 290, 0));
    make.SetObject(screen, "topBar", topBar);
    make.Set(screen, "coinBarLabel", make.Label("Coins", topBar, Vector3f(200, 0, 0), 200));
    GameObject* status = make.Node("Status Panel", root);
    make.SetObject(screen, "statusPanel", status);
    make.Set(screen, "statusLabel", make.Label("Status", status, Vector3f(0, -220, -5), 600));
    make.Set(screen, "flashWidget", make.Script(make.Node("Flash", root, Vector3f(0, 0, -6)), "UITexture"));
    make.SetObject(screen, "hint", make.Node("Hint", root, Vector3f(0, -260, 0)));
    make.SetObject(screen, "extraObject", make.Node("Extra", root));
    GameObject* sparkles = make.Node("Sparkles", root);
    make.Script(sparkles, "UIPanel");
    make.SetObject(screen, "sparkleParent", sparkles);

    // The tap areas: the box's, the continue tap over it and the double tap; the three store
    // buttons below the box.
    const Vector3f middle(0, 0, -1);
    make.Set(screen, "openCollider",
             make.Managed(make.Tap("Open Tap", root, middle, kTapAreaSize, root, "OnOpenTapped")));
    make.Set(screen, "continueCollider",
             make.Managed(make.Tap("Continue Tap", root, middle, kTapAreaSize, root, "OnContinueTapped")));
    make.Set(screen, "doubleCollider", make.Managed(make.Tap("Double Tap", root, middle, kTapAreaSize, root, nullptr)));
    const char* buttons[3][3] = {{"Button A", "buttonA", "OnButtonA"},
                                 {"Button B", "buttonB", "OnButtonB"},
                                 {"Button C", "buttonC", "OnButtonC"}};
    for (const auto& button : buttons)
    {
        GameObject* made = make.Node(button[0], root, Vector3f(-90, 46, -1));
        make.Box(made, kButtonSize);
        QorvObject* message = make.Script(made, "UIButtonMessage");
        make.SetObject(message, "target", root);
        make.Set(message, "functionName", reinterpret_cast<QorvObject*>(qorv::codegen::NewString(button[2])));
        make.SetObject(screen, button[1], made);
    }

    // The double-reward offer with its offer, whose tap accepts it.
    GameObject* offerHost = make.Node("Double Offer", root);
    QorvObject* offer = make.Script(offerHost, "DoubleRewardOffer");
    GameObject* offerObject = make.Node("Offer", offerHost, Vector3f(0, -160, -2));
    make.Box(offerObject, kButtonSize);
    QorvObject* accept = make.Script(offerObject, "UIButtonMessage");
    make.SetObject(accept, "target", offerHost);
    make.Set(accept, "functionName", reinterpret_cast<QorvObject*>(qorv::codegen::NewString("OnAccept")));
    make.SetObject(offer, "offerObject", offerObject);
    make.Set(screen, "doubleOffer", offer);

    // The prefabs (the variant boxes are the large one).
    make.SetObject(screen, "boxPrefabSmall", smallBox);
    make.SetObject(screen, "boxPrefabLarge", largeBox);
    for (const char* variant : {"variantBoxPrefab1", "variantBoxPrefab2", "variantBoxPrefab3"})
        make.SetObject(screen, variant, largeBox);
    make.SetObject(screen, "goalModelPrefab", goalModel);
    make.SetObject(screen, "specialModelPrefab", specialModel);
    for (size_t i = 0; i < std::size(icons); ++i)
        make.SetObject(screen, icons[i][0], iconObjects[i]);
    for (size_t i = 0; i < std::size(iconLists); ++i)
        make.SetArray(screen, iconLists[i].field, iconListObjects[i]);
    make.SetObject(screen, "cardPrefab", card);
    make.SetObject(screen, "particlesPrefab", boxParticles);
    make.SetObject(screen, "goalParticlesPrefab", goalParticles);
    // Every id of the root's run was free: a run that reached the next screen or the prefabs
    // would have replaced their objects.
    const size_t added = objects.size() - objectsBefore;
    if (make.ok && added != size_t(make.pathID - rootPathID) + (make.scripts.size() - scriptsBefore))
    {
        Fail("the reward popup's parts reach the path ids of other objects of the file");
        return false;
    }
    if (!make.ok)
        Fail("the reward popup's parts cannot be made");
    return make.ok;
}
