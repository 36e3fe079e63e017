#pragma once
// The room of the main scene: a side-scrolling floor seen from the front, on which everything stands at a
// depth z and is drawn at the height the depth rule gives (y = z / 2.7475). One per room scene; every
// other room part reaches it through instance(), which is none outside "Main" and once the room is gone.
// It holds the scene links (cameras, parents, anchors, walls, floor colliders), the character lists, the
// room's width and its two walls, the saved trash and gift lists and the room-wide flags, and answers the
// small geometric and lookup queries the characters, toys, carried items and popups use.
//
// Its start and stop run from the room page (P000Main): initWorldStart, GameStarted and GameStopped in
// their fixed order; LoadData rebuilds the room from the save store. Steps that belong to later room
// parts (trash and gifts, furniture, Tovra characters, machines, painting, the first egg, the fly-ins,
// trophies) are the named hooks below, each called at its place in that order.
//
// The class-wide questions about pets read the pet table and so answer outside the room too (the
// dress-up page, the mini games). Main thread only.

#include <array>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/MessageRegistry.h"
#include "engine/scene/ObjectHandle.h"
#include "engine/templates/LayerFields.h"
#include "engine/tween/AnimationCurve.h"
#include "room_objects/DarnTouch.h"
#include "room_objects/RoomLists.h"
#include "world/WorldTypes.h"

namespace engine {
class Camera;
class Collider2D;
class FieldTable;
class GameObject;
class Transform;
} // namespace engine

class AnimalBehaviour;
class AnimalBabyBehaviour;
class BedBehaviour;
class CameraMovement;
class Decoratable;
class Giftbox;
class Collideable;
class Touchable;
class PopupItemGetNew;
class SynthesizerToy;
class TovraBehaviour;
class TovraBabyBehaviour;
class Trophies;
struct RoomItem;

// What a newborn of an egg id needs before it grows: meals and the length of its sleeps.
struct NewbornData {
    int feedingCount = 0;
    float sleepDuration = 0.0f;
    static const engine::FieldTable& Fields();
};

// The room popup templates by index (World::popupPaths); the room opens the grow-up gift popup.
enum class Popups : int {
    None = 0,
    PopupGetNew = 1
};

class World : public engine::Component {
public:
    using Vector3 = engine::Vector3;
    using MinMax = std::pair<float, float>;

    static constexpr float kDepthRatio = 2.7475f;
    static constexpr int kEggSpotCount = 21;
    // The cloth particles of a pet sent to dress up or back from it.
    static constexpr const char* kPetClothParticles = "Particals/linshi/P001_dressup/main_pet_clothe";
    // The same for a Tovra character.
    static constexpr const char* kPersonClothParticles = "Particals/linshi/P001_dressup/main_person_clothe";

    static const engine::FieldTable& Fields();
    static void DeclareMessages(engine::MessageTable<World>& t);

    // ---- class-wide ----
    static World* instance() { return s_instance.Get(); }
    // The first newborn's feeding tutorial is open.
    static inline bool tutorialMode = false;
    // From the room's start to its stop; the "LastTime" save runs only meanwhile.
    static inline bool inGame = false;
    // The jumper game's level limit is toyCount - 8.
    static inline int toyCount = 21;
    // Scratch buffer of the release point query.
    static inline std::array<engine::Collider2D*, 10> colliderOnRelease{};

    // The ground's height for a depth, and back.
    static float GetYFromZ(float z) { return z / kDepthRatio; }
    static float GetZFromY(float y) { return y * kDepthRatio; }
    // The jump arc: a straight line from start to end (t limited to 0..1) plus a bump of `height` at
    // t 0.5, which goes on below the end for t beyond 1.
    static Vector3 Parabola(Vector3 start, Vector3 end, float height, float t);
    // The object's x lies inside the main camera's view.
    static bool ObjIsInCameraArea(const engine::GameObject* obj);
    // True when the pet's table row has a body type other than "false" (the mermaid pets are
    // "false"). A pet without a row answers false, logged once per pet.
    static bool isNpcPet(AnimalTypes type);
    static bool isNpcPet(const std::string& petName);
    // The local date and time now in the one fixed form the room stores ("LastTime", purchase times).
    static std::string NowText();
    // The room's width from the three extents of what stands in it (each (min, max), starting (0, 0)):
    // at least 14 to the left and 15 to the right.
    static MinMax DeriveRoomWidth(MinMax furniture, MinMax trophies, MinMax gifts);

    // ---- scene links ----
    engine::ComponentHandle<engine::Camera> gameCamera;
    engine::ComponentHandle<engine::Camera> _uiCam;
    // Found on gameCamera's object at the room's creation.
    engine::ComponentHandle<CameraMovement> camMovement;
    engine::ObjectHandle gameParent;
    engine::ObjectHandle decorateParent;
    engine::ObjectHandle shadowParent;
    engine::ObjectHandle trashParent;
    engine::ObjectHandle itemsParent;
    engine::ObjectHandle babyParent;
    engine::ObjectHandle ball_parent;
    // Carries the audio listener; the camera mover keeps it at the camera's x.
    engine::ObjectHandle soundCarrier;
    // The trophy shelf.
    engine::ComponentHandle<Trophies> trophies;
    engine::ObjectHandle Painting_frame;
    // The food box and the milk bottle under "GameUI" (their carried-item parts come with feeding).
    engine::ObjectHandle uiFoodBox;
    engine::ObjectHandle uiMilkBottle;
    engine::ObjectHandle leftWall;
    engine::ObjectHandle rightWall;
    engine::ObjectHandle BottomCollider01;
    engine::ObjectHandle BottomCollider02;
    std::vector<engine::ComponentHandle<BedBehaviour>> bedBehaviours;
    // Element 0 is the hover curve of the drop targets.
    std::vector<engine::AnimationCurve> animationCurves;
    engine::LayerBits groundMask;
    float AnimalCollider2DOffset = 1.1f;
    float AnimalCollider2DRadius = 1.0f;
    bool unlockAll = false;

    // ---- geometry ----
    float roomWidthLeft = 18.0f;
    float roomWidthRight = 40.0f;
    // The 21 egg spots, egg001_pos first, read at the room's creation.
    std::vector<Vector3> eggPositions;

    // ---- characters (live components; they add and remove themselves) ----
    std::vector<engine::ComponentHandle<AnimalBehaviour>> animals;
    std::vector<engine::ComponentHandle<TovraBehaviour>> tovras;
    std::vector<engine::ComponentHandle<AnimalBabyBehaviour>> babyAnimals;
    std::vector<engine::ComponentHandle<AnimalBabyBehaviour>> newborns;
    std::vector<engine::ComponentHandle<AnimalBabyBehaviour>> newbornsHatched;
    std::vector<engine::ComponentHandle<TovraBabyBehaviour>> babyTovras;
    std::vector<engine::ComponentHandle<TovraBabyBehaviour>> newbornsTovar;
    std::vector<engine::ComponentHandle<TovraBabyBehaviour>> newbornsTovarHatched;
    std::vector<engine::ComponentHandle<Decoratable>> decoratables;
    // The matching machine once it is placed.
    engine::ComponentHandle<SynthesizerToy> machine;
    // The character being dragged (kept by the characters).
    engine::ObjectHandle draggingObject;
    bool isDraggingObject = false;

    // ---- ids, flags and lists ----
    int animalId = 0;
    int tovraId = 0;
    bool matchingMachineUnlocked = false;
    // While true the room ignores touches.
    bool popupActive = false;
    bool decorateMode = false;
    TrashList listTrash;
    GiftList listGifts;
    engine::ObjectHandle _gift;
    // The HUD's game-chooser and egg-shop buttons, collected at the room's start.
    std::vector<engine::ObjectHandle> uiGames;
    std::map<std::string, AnimalTypes> petNameList;
    std::map<std::string, TovraTypes> tovraNameList;

    // ---- template paths ----
    std::string petPrefabPath = "Prefab/animal";
    std::string mermaidPrefabPath = "Prefab/animal_mermaid";
    std::string petBabyPrefabPath = "Prefab/AnimalBaby";
    std::string mermaidBabyPrefabPath = "Prefab/AnimalBaby_mermaid";
    std::string machinePrefabPath = "Prefab/Main_prop/Compound";
    std::string giftPrefabPath = "Prefab/GiftBox";
    std::vector<std::string> popupPaths;
    // One per trash type; index 3 is the coin.
    std::vector<std::string> trashPaths;

    // ---- data other parts read ----
    // The first id of a new record per type value (None included).
    std::vector<int> animalIds;
    std::vector<int> tovraIds;
    std::vector<float> timersEggHatch;
    float defaultTimerValue = 172800.0f;
    bool noAds = false;
    float noAdsTimerValue = 300.0f;
    std::vector<NewbornData> newbornInfo;

    // ---- queries ----
    // 2 x orthographic size x aspect of gameCamera; 0 without one.
    float getScreenWidth() const;
    // A camera x limited to the room: the lower end wins in a room narrower than the view.
    float getScreenMinx(float x) const;
    void updateCamPos(Vector3 pos);
    // The camera's x; 0 without one.
    float cameraX() const;
    MinMax GetRoomWidth() const;
    MinMax GetGiftsMinMax() const;
    void ExtendRoom();
    // ExtendRoom's last steps for a derived width: 8 more on either side, 47 to the left once the pool is
    // won, at most 44.5 to the right; the walls follow.
    void ApplyRoomWidth(MinMax derived, bool poolWon);
    void ExtendRoomWidth(float x);
    void UpdateBottomCollider();
    // Spot `index`, or with -1 the first free spot from the second on; the origin when none is free.
    Vector3 GetEggXPos(int index) const;
    AnimalBehaviour* GetAnimalBehaviour(AnimalTypes type) const;
    TovraBehaviour* GetTovraBehaviour(TovraTypes type) const;
    AnimalBehaviour* FindAnimalByID(int id) const;
    bool AnimalExists(AnimalTypes type) const;
    // How many type names (None included) have a saved life type above 0, and above 2.
    int getEggHatchedCount() const;
    int getNewBornCount() const;
    // The active bed with a free seat nearest to the pet's position; ties go to the later bed.
    BedBehaviour* ClosestEmptyBed(Vector3 petPosition) const;
    // A bed placed after the scene loaded (a furniture bed taken from its box) joins the beds above,
    // once; the handles of beds that have gone are dropped on the way.
    void AddBed(BedBehaviour* bed);
    // A random walking target (x, depth) for a pet, and for a Tovra character.
    std::pair<float, float> newDestinationForAnimal(const AnimalBehaviour* pet = nullptr) const;
    std::pair<float, float> newDestinationForTovra(const TovraBehaviour* tovra = nullptr) const;
    std::pair<float, float> newDestinationWithClearPath(const TovraBehaviour* tovra = nullptr) const {
        return newDestinationForTovra(tovra);
    }
    const std::string& getPetPrefabPath(AnimalTypes type) const;
    const std::string& getAdultPetPrefabPath(AnimalTypes type) const;
    void SetGameUIActive(bool on);
    void ActivateMilkBottleUI();
    void ForceSetPostion(AnimalBehaviour* pet, Vector3 pos);
    void ForceSetPostion(TovraBehaviour* tovra, Vector3 pos);
    bool IsShowDialyBounds() const;
    // A named anchor anywhere under gameParent; none when missing.
    engine::GameObject* FindAnchor(const std::string& name) const;

    static void SetBabyCollidersActive(bool on);
    // Handles convert from the characters' own pointers where their types are complete.
    void AddNewAnimal(engine::ComponentHandle<AnimalBehaviour> pet);
    void AddNewTovra(engine::ComponentHandle<TovraBehaviour> tovra);

    // ---- persistence and population ----
    void LoadData();
    static void SavePosition(const std::string& key, Vector3 pos);
    static Vector3 GetPosition(const std::string& key);
    void BuyAnimal(AnimalTypes type);
    void BuyTovra(TovraTypes type);
    void createTovra();
    void createMatchingMachine();
    void createPetDress();
    void createTovraDress();
    void initPainting();
    void playClothParticles(const std::string& path, engine::GameObject* parent, Vector3 localPos);
    // The egg shop's and the zero-price gift's answer: a "tovra" name buys a Tovra, a "pet" name a pet.
    void OnUnlockCharacter(const std::string& name);

    // A grown pet of a saved life type at pos under gameParent, named "Animal_" + name, with its position
    // saver, set up and added to the room; none when the template is missing.
    engine::GameObject* CreateGrownPet(AnimalTypes type, AnimalLifeTypes life, Vector3 pos);

    // ---- upkeep, gift boxes and trash ----
    // Every 5 s: trash that has lain its time or lies inside a toy, bed, seesaw or dress station goes;
    // the list is saved.
    void checkItemAndTrash();
    // A toy, bed, seesaw or dress station's touch target overlaps the point (x, y).
    bool isInToyOrBed(Vector3 point) const;
    // A gift box of a kind at the place its kind gives (the custom point's x counts only for the Bed and
    // ItemLevel boxes, which stand near the camera otherwise); listed and saved when saveGiftData. None
    // when the template is missing.
    engine::GameObject* CreateGift(GiftboxType type, bool isCustomPos, Vector3 customPos, bool playSound,
                                   bool saveGiftData);
    // Shows the Tovra dress station's place and then its gift box; the room takes no touches meanwhile.
    void CameraMoveToTovraDress();
    // A room popup under "PopupUI", filling it; none when its template is missing.
    engine::GameObject* CreatePopup(Popups popup);
    // The grow-up gift popup for a tapped box; its take action is TakeGift.
    void OpenGetNewPopUp(Giftbox* gift);
    // The grow-up gift popup for a gift of that name, 0.2 s from now, with the row's icon and words;
    // taking it runs `take`. A name without a grow-up row keeps the template's icon and words (logged)
    // and still gives; without the popup's template the gift is given at once.
    void OpenGetNewPopUp(const std::string& giftName, std::function<void()> take);
    // The open grow-up box is taken: it opens, grants what it holds and the floor follows the furniture.
    void TakeGift();
    void SaveTrash();
    void SaveGifts();
    // A trash template index for a random draw r in [0, n - 1) over n templates: the coin (3) is never
    // drawn, so r above 2 moves one up.
    static int TrashIndex(int r) { return r > 2 ? r + 1 : r; }
    // The pet leaves one trash at its spot (forcePoop: the kind after three meals), unless it stands in a
    // toy, bed, seesaw or dress station; its next random trash is timed.
    void LeaveTrash(AnimalBehaviour& pet, bool forcePoop);
    // The trash object of a record at its place under trashParent, linked both ways; none when the
    // record's template is missing.
    engine::GameObject* PlaceTrash(TrashData& record);
    // The record of a trash object leaves the list, which is saved.
    void RemoveTrash(const engine::GameObject* trash);
    // ---- releases: a dragged character let go over what stands in the room ----
    // The grown pet's drop: a pot of the machine, a toy, a bed with a free seat or the pet dress station.
    static void OnAnimalRelease(AnimalBehaviour* pet, const DarnTouchRef& touch);
    // The object of the first 2D collider at (pos.x, pos.y); none there: none.
    static engine::GameObject* GetCollisionObject(engine::GameObject* obj, Vector3 pos);
    // Fills colliderOnRelease with the 2D colliders at (pos.x, pos.y), at most its 10 slots.
    static void GetAllCollision(Vector3 pos);
    static bool TryEquipItemNew(Collideable* target, AnimalBehaviour* pet);
    // The touch target's fallback: its toy, then its bed's first free seat (no seat rule for mermaids).
    static void TryEquipItemOld(Touchable* touchTarget, AnimalBehaviour* pet);
    // The grown Tovra's drop: only the person dress station under her takes her; anywhere else she stays
    // where she fell.
    static void OnTovraRelease(TovraBehaviour* tovra, const DarnTouchRef& touch);
    static bool TryEquipItemNew(Collideable* target, TovraBehaviour* tovra);
    // A Tovra character dropped on a drop target: only the Tovra dress station takes her, sending her to
    // the dress-up page (stop puts the character into its None state). False for every other target.
    static bool TryEquipTovraNew(Collideable* target, engine::GameObject* tovra, TovraTypes type,
                                 const std::function<void()>& stop);
    // The first seat of the bed that takes the pet (mermaids find none in a "Hatch_bed"), seated as the
    // player put it there; false when there is none.
    static bool SeatInBed(BedBehaviour* bed, AnimalBehaviour* pet, bool hatchRule);
    // The grown pet is matched against the machine's pots: "pod1_snap" (left) or "pod2_snap" (right)
    // among colliderOnRelease, the first in slot order. 0 none, 1 left, 2 right.
    static int PotUnderRelease();

    // ---- start and stop (called by the room page) ----
    void initWorldStart();
    void GameStarted();
    void GameStopped();
    void InitFiveStart();

    // ---- steps of the fixed orders that later room parts fill; each runs at its place ----
    // LoadData: the saved trash; the claimed and the still boxed furniture; the saved gift boxes; a
    // saved egg or newborn; a saved Tovra character.
    void LoadTrash();
    void LoadFurniture();
    // The gift box of a won piece not yet claimed, at its anchor on the floor.
    void BoxFurniture(const RoomItem& entry);
    void LoadGifts();
    void LoadPetBaby(AnimalTypes type, AnimalLifeTypes life, Vector3 pos);
    void LoadTovra(TovraTypes type, TovraLifeTypes life, Vector3 pos);
    // GameStarted: the trophy shelf, the first egg at the camera's x, the dress-up return's cloth
    // particles, the reward fly-ins, the newest trophy.
    void InitTrophies();
    void CreateFirstEgg(float x);
    void FlyHatToP001();
    void FlyPainting();
    void FlyTrophies();
    void FlyItemToRoom();
    void DisplayNewTrophy();
    // Back from the dress-up page with a dressed character: the pet (or Tovra, when tovra is not None)
    // stands at the anchor and gets its cloth particles; none in the room moves only the camera.
    void PlaceDressedCharacter(AnimalTypes pet, TovraTypes tovra, engine::GameObject* anchor);
    // A new egg or newborn object takes its record; a grown Tovra character sets itself up.
    void GiveBabyRecord(engine::GameObject* baby, const AnimalData& record);
    void GiveBabyRecord(engine::GameObject* baby, const TovraData& record);
    void SetUpGrownTovra(engine::GameObject* tovra, TovraTypes type, TovraLifeTypes life);

protected:
    void Awake() override;
    void Start() override;
    // The room's own per-frame work: "LastTime" each second, the matching machine's gift once two adults
    // exist, the food box once an adult exists.
    void Update() override;
    void OnDestroy() override;

private:
    void ReadEggSpots();
    void BuildNameMaps();
    void MoveWalls();
    void MoveCameraToX(float x);
    // After a jumper win: to the anchor of the newest piece won, limited to the room.
    void MoveCameraToNewestFurniture();
    void ReturnFromDressUp();
    // A fly-in's target as the overlay takes it: relative to the camera's x, lifted.
    Vector3 FlyTarget(Vector3 target, float lift) const;
    // One reward icon's flight on a new fly-in overlay: `showIcon` puts the icon on it, the icon flies to
    // the target in 0.2 s after 2 s and ends at `scale`; then the overlay goes, "Common:018" plays, `end`
    // runs and the room takes touches again. Without the overlay `end` runs at once, so no reward is lost.
    void FlyIcon(const std::function<void(PopupItemGetNew&)>& showIcon, Vector3 target, float scale,
                 std::function<void()> end);
    // The x extents of the won furniture and of the shown trophies, (0, 0) while the room has neither
    // the furniture list nor the shelf; whether a piece is won, and claimed.
    MinMax FurnitureMinMax() const;
    MinMax TrophiesMinMax() const;
    bool IsFurnitureWon(const std::string& name) const;
    bool IsFurnitureOwned(const std::string& name) const;
    // The x of every pet and Tovra egg or newborn standing in the room.
    std::vector<float> NewbornXs() const;

    // A trash or gift list as stored; records the room cannot place (a trash type outside its templates,
    // a negative or unreadable type) are left out with a log line. True when any was left out.
    bool ReadTrashList(const std::string& text);
    bool ReadGiftList(const std::string& text);
    Vector3 GiftAnchorPosition(const char* row) const;

    static inline engine::ComponentHandle<World> s_instance;
    // Paces the "LastTime" save.
    float m_lastTimeTimer = 1.0f;
};
