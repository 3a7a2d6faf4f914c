#pragma once
// The board selection screen built in code for its tests: the screen with its scroll view (a panel
// 300 wide), the button grid 100 apart with the scroll centring, the carousel and label roots
// inside the view, the details, upgrade and badge components, and a board presenter that makes
// every board of the catalogue from one model prefab (a root and its turning "Pivot"). The
// prefabs wait under an inactive object. The caller's hooks add what is drawn (the model's and
// label's widgets) and the screen's labels. Main thread only.
#include <cstdint>
#include <functional>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Runtime/Cil/AddComponentFromScripting.h"
#include "Runtime/Cil/ScriptingClassLookup.h"
#include "Runtime/Cil/ScriptingObjects.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Math/Vector4f.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformOperations.h"
#include "Skarrow/BoardBadge.h"
#include "Skarrow/BoardButton.h"
#include "Skarrow/BoardDetailsPanel.h"
#include "Skarrow/BoardLabel.h"
#include "Skarrow/BoardPresenter.h"
#include "Skarrow/UIManager.h"
#include "Skarrow/BoardScreenState.h"
#include "Skarrow/BoardSelectScreen.h"
#include "Skarrow/BoardUpgradePanel.h"
#include "Skarrow/BoardUpgradeSelection.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/ItemCatalogue.h"
#include "Skarrow/ScrollCenterOnChild.h"
#include "Skarrow/TimedEventManager.h"
#include "Skarrow/UIGrid.h"
#include "Skarrow/UIPanel.h"
#include "Skarrow/UIScrollView.h"
#include "VexelEngine/GameObject.h"

namespace SkarrowBoardScreenScene
{
using BoardOrderList = System_Collections_Generic_List_1_Skarrow_BoardId_t;
using BoardOrderOps = qorv::corlib::ListOps<BoardOrderList, int32_t>;

constexpr float kSpacing = 100.0f;

struct Scene
{
    Skarrow_BoardSelectScreen_t* screen = nullptr;
    Skarrow_BoardPresenter_t* presenter = nullptr;
    GameObject* screenObject = nullptr;
    GameObject* view = nullptr;
    GameObject* grid = nullptr;
    GameObject* carousel = nullptr;
    GameObject* labels = nullptr;
    GameObject* prefabs = nullptr;
    GameObject* modelPrefab = nullptr;
    GameObject* labelPrefab = nullptr;
};

// The hooks: make(name, parent), add(script class name, object), and what the caller adds to the
// model's pivot, the label prefab and the screen.
struct Builder
{
    std::function<GameObject*(const char*, GameObject*)> make;
    std::function<void*(GameObject*, const char*)> add;
    std::function<void(GameObject* pivot)> dressModel;
    std::function<void(GameObject* label, Skarrow_BoardLabel_t* component)> dressLabel;
    std::function<void(Scene&)> dressScreen;
    // The grid's cell width: the distance between neighbouring boards.
    float spacing = kSpacing;
};

inline QorvClass* Game(const char* name)
{
    return Scripting::FindClassOptional("Skarrow.dll", "Skarrow", name);
}

template <class M> M* ManagedOf(Object* native)
{
    return reinterpret_cast<M*>(Scripting::GetOrCreateManagedObject(native));
}

inline VexelEngine_GameObject_t* M(GameObject* go)
{
    return ManagedOf<VexelEngine_GameObject_t>(go);
}

inline Scene Build(const Builder& b, GameObject* parent)
{
    Scene s;
    s.prefabs = b.make("BoardPrefabs", nullptr);
    s.prefabs->SetActive(false);
    s.modelPrefab = b.make("BoardModel", s.prefabs);
    GameObject* pivot = b.make("Pivot", s.modelPrefab);
    if (b.dressModel)
        b.dressModel(pivot);
    s.labelPrefab = b.make("BoardLabel", s.prefabs);
    auto* label = static_cast<Skarrow_BoardLabel_t*>(b.add(s.labelPrefab, "BoardLabel"));
    label->offsetY = -40.0f;
    if (b.dressLabel)
        b.dressLabel(s.labelPrefab, label);
    GameObject* buttonPrefab = b.make("BoardButton", s.prefabs);
    b.add(buttonPrefab, "BoardButton");
    GameObject* detailsPrefab = b.make("BoardDetails", s.prefabs);
    b.add(detailsPrefab, "BoardDetailsPanel");

    GameObject* presenterObject = b.make("BoardPresenter", nullptr);
    s.presenter = static_cast<Skarrow_BoardPresenter_t*>(b.add(presenterObject, "BoardPresenter"));
    BoardOrderList* order =
        Skarrow_ItemCatalogue_Statics(Game("ItemCatalogue"))->BoardOrder;
    const int32_t count = BoardOrderOps::Count(order);
    s.presenter->boards = qorv::codegen::NewArray(Game("BoardId"), count);
    s.presenter->models = qorv::codegen::NewArray(Scripting::FindClassOptional("VexelEngine.dll", "VexelEngine", "GameObject"), count);
    for (int32_t i = 0; i < count; ++i)
    {
        qorv::codegen::ArrayElement<int32_t>(s.presenter->boards, i) = BoardOrderOps::Get(order, i);
        qorv::codegen::ArrayElement<VexelEngine_GameObject_t*>(s.presenter->models, i) = M(s.modelPrefab);
    }

    s.screenObject = b.make("BoardSelectScreen", parent);
    s.screen = static_cast<Skarrow_BoardSelectScreen_t*>(b.add(s.screenObject, "BoardSelectScreen"));
    s.view = b.make("View", s.screenObject);
    auto* panel = static_cast<Skarrow_UIPanel_t*>(b.add(s.view, "UIPanel"));
    Skarrow_UIPanel_set_clipping(panel, Skarrow_UIPanel_Clipping_ConstrainOnly, nullptr);
    Skarrow_UIPanel_set_baseClipRegion(panel, Vector4f(0.0f, 0.0f, 300.0f, 300.0f), nullptr);
    auto* scroll = static_cast<Skarrow_UIScrollView_t*>(b.add(s.view, "UIScrollView"));
    scroll->scrollAxes = Skarrow_UIScrollView_ScrollAxes_Horizontal;
    scroll->keepInsidePanel = false;
    s.grid = b.make("Grid", s.view);
    auto* grid = static_cast<Skarrow_UIGrid_t*>(b.add(s.grid, "UIGrid"));
    grid->cellWidth = b.spacing;
    grid->cellHeight = b.spacing;
    b.add(s.grid, "ScrollCenterOnChild");
    s.carousel = b.make("Carousel", s.view);
    s.labels = b.make("Labels", s.view);
    GameObject* detailsParent = b.make("DetailsParent", s.screenObject);
    GameObject* upgrades = b.make("Upgrades", s.screenObject);
    GameObject* badge = b.make("NewBadge", s.screenObject);
    GameObject* upgradeName = b.make("UpgradeName", s.screenObject);

    Skarrow_BoardSelectScreen_t* screen = s.screen;
    screen->carouselRoot = M(s.carousel);
    screen->buttonGrid = grid;
    screen->labelRoot = M(s.labels);
    screen->scrollPanel = panel;
    screen->labelPrefab = M(s.labelPrefab);
    screen->buttonPrefab = M(buttonPrefab);
    screen->detailsPanelParent = M(detailsParent);
    screen->detailsPanelPrefab = M(detailsPrefab);
    screen->upgradePanel = static_cast<Skarrow_BoardUpgradePanel_t*>(b.add(upgrades, "BoardUpgradePanel"));
    screen->newBadge = static_cast<Skarrow_BoardBadge_t*>(b.add(badge, "BoardBadge"));
    screen->upgradeNameRoot = M(upgradeName);
    if (b.dressScreen)
        b.dressScreen(s);
    return s;
}

// The board's place in the carousel, -1 when it shows none.
inline int32_t CarouselIndex(Skarrow_BoardSelectScreen_t* screen, int32_t board)
{
    using Labels = qorv::corlib::ListOps<System_Collections_Generic_List_1_Skarrow_BoardLabel_t, Skarrow_BoardLabel_t*>;
    for (int32_t i = 0; i < Labels::Count(screen->labels); ++i)
        if (Skarrow_BoardLabel_get_BoardId(Labels::Get(screen->labels, i), nullptr) == board)
            return i;
    return -1;
}

// Forgets the screen's shared state, the UI manager, the presenter and the upgrade slots.
inline void ForgetSharedState()
{
    Skarrow_BoardScreenState_Statics(Game("BoardScreenState"))->instance = nullptr;
    Skarrow_UIManager_Statics(Game("UIManager"))->instance = nullptr;
    Skarrow_BoardPresenter_Statics(Game("BoardPresenter"))->instance = nullptr;
    Skarrow_BoardUpgradeSelection_Discard(nullptr);
}
} // namespace SkarrowBoardScreenScene
