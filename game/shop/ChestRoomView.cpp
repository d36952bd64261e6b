/*
 * Builds the chest room's tree of UI nodes in code and ties it to a ChestRoom component added to
 * the same root. Parts are created from back to front, and pointers to those that change later are
 * stored in the room. Chest cells are not created during the build: the room gets a factory that
 * makes one under the grid it is given. Clicks travel the other way, from each CustomButton
 * through a subscribed lambda into the room or the cell. Only the starting visibility is set here.
 */
#include "game/shop/ChestRoomView.h"

#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/shop/ChestRoom.h"
#include "game/shop/SkinPhotoBooth.h"
#include "game/ui/CustomButton.h"
#include "game/ui/UiKit.h"
#include "game/ui/UiStyle.h"
#include "game/ui/UiText.h"

namespace vorlin {

using namespace uikit;

namespace {

const Color kWood{0.62f, 0.36f, 0.18f, 1.0f};
const Color kWoodLight{0.78f, 0.50f, 0.26f, 1.0f};
const Color kWoodDark{0.38f, 0.20f, 0.10f, 1.0f};
const Color kGold{1.0f, 0.82f, 0.25f, 1.0f};

// The outline and shadow widths are fixed and do not follow the size, so a 44 label carries the
// same 4 unit outline as a 72 one.
LabelStyle Title(int size, Color color = Color::White()) {
    LabelStyle s;
    s.size = size;
    s.color = color;
    s.outline = 4.0f;
    s.outlineColor = Color(0.12f, 0.05f, 0.28f, 0.85f);
    s.shadow = 6.0f;
    s.shadowColor = Color(0.12f, 0.05f, 0.28f, 0.55f);
    return s;
}

ButtonStyle Face(const Color& face, const Color& shade) {
    ButtonStyle b;
    b.face = face;
    b.shade = shade;
    b.radius = 48.0f;
    return b;
}

// Used for decoration: the raycast is switched off so that a touch reaches the control behind the
// shape instead of stopping on it. Positions are offsets from the parent's centre, with y growing
// upwards.
Image& Box(RectTransform& parent, const std::string& name, glm::vec2 pos, glm::vec2 size, const Color& c,
           float radius) {
    Image& img = Panel(parent, name, kCenter, pos, size, c, radius);
    img.raycastTarget = false;
    return img;
}

// A closed chest of rounded boards: body, lid, gold bands and a lock plate.
void ClosedChest(RectTransform& root) {
    // The pieces are stacked in creation order, shadow first and keyhole last, so moving a line
    // changes what covers what.
    Box(root, "Shadow", glm::vec2(0, -62), glm::vec2(150, 22), Color(0.05f, 0.02f, 0.12f, 0.35f), 11);
    Box(root, "Body", glm::vec2(0, -18), glm::vec2(150, 84), kWood, 14);
    Box(root, "Lid", glm::vec2(0, 38), glm::vec2(160, 52), kWoodLight, 22);
    // The body spans y -60 to 24 and the lid 12 to 64. The seam, 8 to 16, hides the line where the
    // lid's lower edge lies over the body.
    Box(root, "Seam", glm::vec2(0, 12), glm::vec2(156, 8), kWoodDark, 4);
    // At 130 high around y 6, a band runs from -59 to 71 and so crosses both the body and the lid.
    for (float x : {-52.0f, 52.0f}) Box(root, "Band", glm::vec2(x, 6), glm::vec2(16, 130), kGold, 6);
    Box(root, "Lock", glm::vec2(0, 6), glm::vec2(34, 40), kGold, 8);
    Box(root, "Keyhole", glm::vec2(0, 2), glm::vec2(8, 16), kWoodDark, 4);
}

// The same chest thrown open, with a glow rising out of it.
void OpenChest(RectTransform& root) {
    // Created first so that the chest covers its middle and only the rim and the upper part shine
    // out.
    Image& glow =
        Box(root, "Glow", glm::vec2(0, 20), glm::vec2(170, 170), Color(1.0f, 0.92f, 0.45f, 0.55f), 85);
    glow.SetShape(UiShape::Circle());
    Box(root, "Body", glm::vec2(0, -18), glm::vec2(150, 84), kWood, 14);
    // The dark strip spans y 12 to 32 and so straddles the body's top edge at 24, which reads as
    // the opening.
    Box(root, "Inside", glm::vec2(0, 22), glm::vec2(140, 20), kWoodDark, 8);
    RectTransform& lid = RT(Box(root, "Lid", glm::vec2(0, 62), glm::vec2(160, 40), kWoodLight, 18));
    lid.transform().SetLocalEulerAngles(glm::vec3(0, 0, 12));
    // These bands have the body's own height and centre, because the lid is now apart from it and
    // tilted.
    for (float x : {-52.0f, 52.0f}) Box(root, "Band", glm::vec2(x, -18), glm::vec2(16, 84), kGold, 6);
    Box(root, "Lock", glm::vec2(0, 0), glm::vec2(34, 30), kGold, 8);
}

// Builds every state of a cell at once, stacked on the same centre: closed chest, open chest, coin
// gain and best gain. All of them are still active on return and only the sparks start hidden, so
// the cell's state has to be set through the pointers stored in ChestCell.
ChestCell* MakeCell(RectTransform& grid) {
    RectTransform& cell = Node(grid, "ChestCell", kCenter, glm::vec2(0.0f), glm::vec2(190, 190));
    // This invisible image is the cell's touch area. The visible children all have their raycast
    // off, so a press anywhere on the 190 x 190 square lands here.
    Image& hit = *cell.gameObject().AddComponent<Image>();
    hit.color = Color::Clear();
    auto* c = cell.gameObject().AddComponent<ChestCell>();
    Image& tile = Box(cell, "ButtonImage", glm::vec2(0.0f), glm::vec2(186, 186), Color(1, 1, 1, 0.16f), 36);
    c->ButtonImage = &tile.gameObject();
    // Both chest pictures hang under one node, so they can be moved, scaled or hidden together
    // without touching the gain.
    RectTransform& chest = Node(cell, "ChestRoot", kCenter, glm::vec2(0.0f), glm::vec2(190, 190));
    c->ChestRoot = &chest.gameObject();
    RectTransform& closed = Node(chest, "ClosedChestPicto", kCenter, glm::vec2(0.0f), glm::vec2(190, 190));
    ClosedChest(closed);
    c->ClosedChestPicto = &closed.gameObject();
    RectTransform& open = Node(chest, "OpenChestPicto", kCenter, glm::vec2(0.0f), glm::vec2(190, 190));
    OpenChest(open);
    c->OpenChestPicto = &open.gameObject();

    RectTransform& gain = Node(cell, "GainRoot", kCenter, glm::vec2(0.0f), glm::vec2(190, 190));
    Image& coinBg = Box(gain, "Disc", glm::vec2(0, 18), glm::vec2(120, 120), Color(1, 1, 1, 0.18f), 60);
    coinBg.SetShape(UiShape::Circle());
    IconImage(gain, "Coin", Icon::Coin, kCenter, glm::vec2(0, 22), 100).raycastTarget = false;
    Text& amount =
        Label(gain, "GainText", "0", kCenter, glm::vec2(0, -58), glm::vec2(190, 70), Title(56, kGold));
    amount.raycastTarget = false;
    c->GainText = &amount;
    c->GainRoot = &gain.gameObject();

    RectTransform& best = Node(cell, "GainBestRoot", kCenter, glm::vec2(0.0f), glm::vec2(190, 190));
    // The star is 200 wide and made before the 150 wide picture, so its points show around the
    // picture's edges.
    Image& star = IconImage(best, "Star", Icon::Star, kCenter, glm::vec2(0.0f), 200);
    star.color = Color(1.0f, 0.86f, 0.3f, 0.8f);
    star.raycastTarget = false;
    Image& picture =
        Panel(best, "GainImage", kCenter, glm::vec2(0.0f), glm::vec2(150, 150), Color::White(), 24);
    picture.raycastTarget = false;
    c->GainImage = &picture;
    c->GainBestRoot = &best.gameObject();

    RectTransform& sparks = Node(cell, "PS", kCenter, glm::vec2(0.0f), glm::vec2(10));
    // Odd sparks are 26 wide and even ones 18; every third, starting at 0, is white. Spark 3 is
    // thus large and white, spark 4 small and gold. They wait inactive at the centre in the order
    // of the PS list.
    for (int i = 0; i < 10; ++i) {
        Image& s = Box(sparks, "Spark", glm::vec2(0.0f), glm::vec2(i % 2 ? 26 : 18),
                       i % 3 ? kGold : Color::White(), 13);
        s.SetShape(UiShape::Circle());
        s.gameObject().SetActive(false);
        c->PS.push_back(&s.gameObject());
    }

    auto* button = cell.gameObject().AddComponent<CustomButton>();
    // The lambda holds a plain pointer to the cell; the button sits on the same game object and is
    // also the subscription's owner.
    button->OnButtonClicked.Subscribe(*button, [c] { c->OnClick(); });
    return c;
}

}  // namespace

// The room component is added before anything else because the lambdas below capture it. It
// belongs to root's game object, so the returned reference lives no longer than that object. Each
// call adds another room and another full set of nodes, so call it once per root.
ChestRoom& BuildChestRoomView(RectTransform& root) {
    const UiStyle& st = UiStyle::Get();
    auto* room = root.gameObject().AddComponent<ChestRoom>();

    // A deep violet room with a sun of rays turning behind everything.
    Image& bg = Fill(root, "Background", Color(0.20f, 0.10f, 0.42f, 1.0f));
    RT(bg).Stretch(kScreenBleed);
    bg.raycastTarget = true;  // nothing of the level below takes a touch
    Image& floor = Panel(root, "Floor", kBottom, glm::vec2(0, 420), glm::vec2(1400, 840),
                         Color(0.13f, 0.06f, 0.30f, 1.0f), 0);
    floor.raycastTarget = false;
    RectTransform& sun = Node(root, "Sun", kCenter, glm::vec2(0, 430), glm::vec2(10));
    // Each bar is centred on the node and sticks out on both sides, so half a turn is enough: 12
    // bars at 0, 15, up to 165 degrees look like 24 rays. A bar at 180 would fall on the first
    // one.
    for (int i = 0; i < 12; ++i) {
        Image& ray =
            Box(sun, "Ray", glm::vec2(0.0f), glm::vec2(90, 1500), Color(1.0f, 0.85f, 1.0f, 0.07f), 45);
        RT(ray).transform().SetLocalEulerAngles(glm::vec3(0, 0, float(i) * 15.0f));
    }
    // The room gets the parent node only; turning it carries all the bars along.
    room->Sun = &sun.transform();

    Label(root, "Title", UiText::Get("ChestRoomTitle"), kTop, glm::vec2(0, -230), glm::vec2(1000, 110),
          Title(72));

    // The best reward: the skin turning in the photo booth, in a frame of its rarity's colour.
    RectTransform& best = Node(root, "BestReward", kCenter, glm::vec2(0, 380), glm::vec2(400, 400));
    // The outline is 320 wide and the panels over it 292, which leaves a border of 14 on each
    // side.
    Image& outline = Box(best, "BestRewardOutline", glm::vec2(0.0f), glm::vec2(320, 320), kGold, 56);
    room->BestRewardOutline = &outline;
    Image& picBg =
        Box(best, "BestRewardBGPicto", glm::vec2(0.0f), glm::vec2(292, 292), Color(0.55f, 0.70f, 1.0f), 44);
    // The colour of this panel is also read later as the backdrop for the skin in the photo booth,
    // so it matters even where the picture covers it.
    room->BestRewardBGPicto = &picBg;
    Image& booth = Box(best, "Picture", glm::vec2(0.0f), glm::vec2(292, 292), Color::White(), 44);
    // The booth is looked up once, here. If it does not exist yet, the picture stays a plain white
    // panel, so the booth has to be created before this view.
    if (SkinPhotoBooth* b = SkinPhotoBooth::Instance) booth.SetSprite(b->PictureSprite());
    Label(best, "BestRewardText", UiText::Get("ChestBestReward"), kCenter, glm::vec2(0, 205),
          glm::vec2(500, 70), Title(50, kGold));
    Text& rarity = Label(best, "RarityBox", "", kCenter, glm::vec2(0, -195), glm::vec2(400, 60), Title(44));
    room->RarityBox = &rarity;

    RectTransform& grid = Node(root, "ChestGrid", kCenter, glm::vec2(0, -150), glm::vec2(615, 615));
    room->ChestGrid = &grid.transform();
    // Inside the lambda the name means the free function above, not the room's member. The grid
    // arrives as a Transform and is turned back into its RectTransform through the game object.
    room->MakeCell = [](Transform& g) { return MakeCell(RectTransform::Of(g.gameObject())); };

    // The keys of the room and its buttons.
    RectTransform& keys = Node(root, "ButtonKeys", kCenter, glm::vec2(0, -500), glm::vec2(330, 100));
    Panel(keys, "Pill", kCenter, glm::vec2(0.0f), glm::vec2(330, 100), st.Pill, 50).raycastTarget = false;
    // Keys are placed at x -100, 0 and 100 and pushed in that order, so index 0 of ButtonKeys is
    // the leftmost key.
    for (int i = 0; i < 3; ++i) {
        Image& key =
            IconImage(keys, "Key", Icon::Key, kCenter, glm::vec2(-100.0f + 100.0f * float(i), 0.0f), 84);
        key.raycastTarget = false;
        room->ButtonKeys.push_back(&key);
    }
    room->ActiveKeyColor = st.ActiveKeyColor;
    room->UnactiveKeyColor = st.UnactiveKeyColor;

    // The three buttons share one place and one size under this node, so no more than one of them
    // should be active at a time.
    RectTransform& buttons = Node(root, "ButtonRoot", kCenter, glm::vec2(0, -660), glm::vec2(620, 170));
    room->ButtonRoot = &buttons.transform();
    CustomButton& open = Button(buttons, "ClassicButtonRoot", kCenter, glm::vec2(0.0f), glm::vec2(580, 160),
                                Face(st.Chest, st.ChestShade));
    ButtonLabel(RT(open), UiText::Get("ChestOpen"), 64, Icon::Key, true);
    room->ClassicButtonRoot = &open.gameObject();
    CustomButton& more = Button(buttons, "MoreKeysButtonRoot", kCenter, glm::vec2(0.0f), glm::vec2(580, 160),
                                Face(st.Video, st.VideoShade));
    ButtonLabel(RT(more), UiText::Get("ChestMoreKeys"), 60, Icon::VideoCamera, true);
    room->MoreKeysButtonRoot = &more.gameObject();
    CustomButton& great = Button(buttons, "GreatButtonRoot", kCenter, glm::vec2(0.0f), glm::vec2(580, 160),
                                 Face(st.Play, st.PlayShade));
    ButtonLabel(RT(great), UiText::Get("ChestGreat"), 64, Icon::Tick, true);
    room->GreatButtonRoot = &great.gameObject();
    // All three buttons call the same method; the room has to tell from its own state whether the
    // press means open, more keys or great.
    for (CustomButton* b : {&open, &more, &great})
        b->OnButtonClicked.Subscribe(*b, [room] { room->OnGetRandomBoxClicked(); });

    RectTransform& refusal = Node(root, "NoThanks", kCenter, glm::vec2(0, -840), glm::vec2(560, 110));
    // A transparent touch area over the whole 560 x 110 node, since the label inside it has its
    // raycast off.
    Image& refusalHit = *refusal.gameObject().AddComponent<Image>();
    refusalHit.color = Color::Clear();
    Text& noThanks = Label(refusal, "NoThanksText", UiText::Get("NoThanks"), kCenter, glm::vec2(0.0f),
                           glm::vec2(560, 110), Title(54, Color(1, 1, 1, 0.85f)));
    noThanks.raycastTarget = false;
    auto* refuse = refusal.gameObject().AddComponent<CustomButton>();
    refuse->OnButtonClicked.Subscribe(*refuse, [room] { room->OnNoThanksClicked(); });
    room->NoThanksText = &noThanks;
    // Hidden only after the components were added and subscribed. The room knows the refusal by
    // its label, while the node switched off here is the label's parent, so activating the label
    // alone does not bring it back.
    refusal.gameObject().SetActive(false);
    more.gameObject().SetActive(false);
    great.gameObject().SetActive(false);
    return *room;
}

}  // namespace vorlin
