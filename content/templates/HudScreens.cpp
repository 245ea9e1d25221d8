/*
 * Assembles the whole in-level display under one root: the top bar, the counters and pops of play,
 * and the continue and won screens. Each builder creates its objects, connects them to game
 * components and shared variables, and stores in the result the pointers that callers need later.
 * Templates are looked up by name in the shared library, so they have to be registered before the
 * builders run. The two full screens and the occasional counters start switched off; showing a
 * screen switches it on and pops it up to full size.
 */
#include "content/templates/HudScreens.h"

#include <string>

#include "content/templates/CoinTemplates.h"
#include "content/templates/HudButton.h"
#include "content/templates/HudLooks.h"
#include "content/templates/HudTemplates.h"
#include "content/templates/TemplateLibrary.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/feedback/FeedbackPlayer.h"
#include "engine/feedback/SoundFeedback.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Physics.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/render/ShapeDisc.h"
#include "engine/render/ShapeQuad.h"
#include "engine/render/TextRenderer.h"
#include "engine/tween/Tweens.h"
#include "game/kettlewick/UpdateTextFromIntVariable.h"
#include "game/match/BallsCountdown.h"
#include "game/match/BonusCoinCounterUI.h"
#include "game/match/ComboCounterText.h"
#include "game/match/ContinueButtonAmountText.h"
#include "game/match/ContinueUI.h"
#include "game/match/CoreUI.h"
#include "game/match/GameTopBarUI.h"
#include "game/match/LevelNumberPanel.h"
#include "game/match/LevelWinTextUI.h"
#include "game/match/Plus1Effect.h"
#include "game/match/TipsSystem.h"
#include "game/menu/CoinCounter.h"
#include "game/menu/CoinEmitter.h"
#include "game/menu/ScreenAnchor.h"

namespace content {

using engine::Color;
using engine::Object;
using engine::Vec2;
using engine::Vec3;

namespace {

constexpr float kButtonHeight = 1.0f;
// Space kept free at each end of a caption, and on the free continue for its play mark.
constexpr float kCaptionPadding = 0.3f;
// A caption beside the mark gets what is left of the button: 5.2 wide, less 0.9 for the mark and
// 0.3 of padding at each end, leaves 3.7.
constexpr float kAdMarkReserve = 0.9f;
constexpr float kContinuePanelWidth = 6.8f;
constexpr float kTitlePadding = 0.4f;
// The core meter's ring, in the meter's own units: the streak items sit on it.
constexpr float kMeterRing = game::CoreUI::kItemRadius;

// Adds a new player with a single sound step to the object. Several calls on one object give it
// several independent players, so keep the returned pointer to tell them apart.
engine::FeedbackPlayer* Sound(Object& o, const char* clip, float volume) {
    auto* player = o.AddComponent<engine::FeedbackPlayer>();
    auto* sound = player->AddStep<engine::SoundFeedback>();
    sound->clip = clip;
    sound->volume = volume;
    return player;
}

// The anchor comes back without any edge set here. The caller sets just the edges it wants to hold
// to, such as top alone for a centred piece.
game::ScreenAnchor* Anchor(Object& o) {
    auto* anchor = o.AddComponent<game::ScreenAnchor>();
    return anchor;
}

// Shrinks a caption that would run wider than maxWidth (a long translation) until it fits.
void FitCaption(engine::TextRenderer& text, float maxWidth) {
    // The width is measured at the current font size and scales with it, so one multiplication is
    // enough: a caption 3.5 wide with room for 2.8 goes from size 0.44 to 0.352. Shorter captions
    // are never enlarged. The check for a positive width avoids dividing by zero when an empty
    // caption meets a negative limit.
    const engine::TextLayout& layout = text.Layout();
    const float width = layout.right - layout.left;
    if (width > maxWidth && width > 0.0f) text.fontSize *= maxWidth / width;
}

// A button: a coloured rounded panel with a caption, pressed through a flat collider. The caption is
// centred in the part of the button right of `leftReserve` (room for an icon).
HudButton* Button(Object& parent, const char* name, const std::string& caption, const Color& color,
                  float width, const Vec3& local, engine::TextRenderer** captionOut = nullptr,
                  float leftReserve = 0.0f) {
    // The collider has the size of the panel without its rim, so the corners cut off by the
    // rounding still take presses.
    Object* o = HudLooks::Panel(parent, name, Vec2(width, kButtonHeight), 0.42f, color, local);
    o->AddComponent<engine::BoxCollider2D>()->SetSize(Vec2(width, kButtonHeight));
    engine::TextRenderer* text =
        HudLooks::Text(*o, "Caption", caption, 0.44f, Vec3(0.5f * leftReserve, 0.0f, -0.01f));
    FitCaption(*text, width - leftReserve - 2.0f * kCaptionPadding);
    // Handed out after the fitting, so a caller that moves or recolours the caption gets it at its
    // final size.
    if (captionOut) *captionOut = text;
    auto* button = o->AddComponent<HudButton>();
    button->clickFeedback = Sound(*o, "button", 0.8f);
    HudLooks::OnUILayer(*o);
    return button;
}

// The whole screen behind a screen: dims the level and takes every press meant for it.
void Backdrop(Object& screen) {
    // It lies behind the screen's other pieces, and its order of 5 is below the panel's rim at 9.
    // Its collider is as large as the quad, so a press that misses the buttons lands here instead
    // of on the level.
    Object* dim = HudLooks::Group(screen, "Backdrop", Vec3(0.0f, 0.0f, 0.05f));
    auto* quad = dim->AddComponent<engine::ShapeQuad>();
    quad->width = 40.0f;
    quad->height = 40.0f;
    quad->SetColor(HudLooks::kDim);
    quad->sortingOrder = HudLooks::kPanelOrder - 5;
    dim->AddComponent<engine::BoxCollider2D>()->SetSize(Vec2(40.0f, 40.0f));
}

// Builds three groups, each with its own anchor, so they keep to their edges of the screen
// whatever its shape. The core meter is wired last, once its fill, its first dividing line and its
// template are at hand.
void BuildTopBar(engine::World& w, Object& root, const HudScreens::Values& values, HudScreens& out) {
    Object* bar = HudLooks::Group(root, "GameTopBar", Vec3(0.0f));
    out.topBar = bar->AddComponent<game::GameTopBarUI>();

    // The level caption, small, at the very top.
    Object* levelPanel =
        HudLooks::Panel(*bar, "LevelNumberPanel", Vec2(2.5f, 0.62f), 0.31f, HudLooks::kPanel, Vec3(0.0f));
    auto* levelAnchor = Anchor(*levelPanel);
    levelAnchor->top = 0.55f;
    engine::TextRenderer* levelText =
        HudLooks::Text(*levelPanel, "LevelText", "", 0.36f, Vec3(0.0f, 0.0f, -0.01f));
    levelPanel->AddComponent<game::LevelNumberPanel>();
    out.topBar->levelText = levelText;

    // Balls left, top left: a ball and its number.
    Object* balls =
        HudLooks::Panel(*bar, "BallsLeft", Vec2(2.1f, 0.95f), 0.47f, HudLooks::kPanel, Vec3(0.0f));
    auto* ballsAnchor = Anchor(*balls);
    ballsAnchor->top = 0.85f;
    ballsAnchor->left = 1.3f;
    engine::ShapeDisc* icon =
        HudLooks::Disc(*balls, "Ball", 0.3f, Color(0.55f, 0.85f, 1.0f, 1.0f), Vec3(-0.55f, 0.0f, -0.01f));
    icon->useInnerColor = true;
    icon->innerColor = Color(1.0f, 1.0f, 1.0f, 1.0f);
    out.ballsLeftText = HudLooks::Text(*balls, "Count", "0", 0.5f, Vec3(0.3f, 0.0f, -0.01f));
    // The binder sits on the text's own object and is set to go on following the variable after
    // the start, so the number changes with each shot without help from the top bar.
    auto* binder = out.ballsLeftText->GetObject().AddComponent<Kettlewick::UpdateTextFromIntVariable>();
    binder->intVariable = values.ballsLeft;
    binder->updateOnStartOnly = false;
    out.topBar->ballsLeftUI = balls;

    // The core meter, top right: a ring of sectors around a star.
    Object* meter = HudLooks::Group(*bar, "CoreMeter", Vec3(0.0f));
    auto* meterAnchor = Anchor(*meter);
    meterAnchor->top = 1.25f;
    meterAnchor->right = 1.25f;
    // Drawn at 0.42 of its authored size: the ring's radius is the streak items' 1.64.
    meter->GetTransform().SetLocalScale(Vec3(0.42f));
    HudLooks::Disc(*meter, "Back", 1.95f, HudLooks::kPanel, Vec3(0.0f, 0.0f, 0.01f), HudLooks::kPanelOrder);
    HudLooks::Ring(*meter, "Track", kMeterRing, 0.42f, Color(0.55f, 0.6f, 0.85f, 0.45f), Vec3(0.0f),
                   HudLooks::kDecorOrder);
    engine::ShapeDisc* fill = HudLooks::Ring(*meter, "Fill", kMeterRing, 0.42f, HudLooks::kGold,
                                             Vec3(0.0f, 0.0f, -0.002f), HudLooks::kDecorOrder + 1);
    // Turned so that its angle 0 is the top: the fill runs clockwise as its end angle goes negative.
    fill->GetTransform().SetLocalEulerAngles(Vec3(0.0f, 0.0f, 90.0f));
    // Equal angles make an empty ring. A quarter of the meter would end at minus half pi, which
    // after the turn above points to the right.
    fill->angleRadStart = 0.0f;
    fill->angleRadEnd = 0.0f;
    HudLooks::Star(*meter, "Star", 0.95f, Color(1.0f, 0.86f, 0.35f, 1.0f), Vec3(0.0f, 0.0f, -0.004f),
                   HudLooks::kDecorOrder + 2);
    // The first line is a copy of the divider template, and the same template is handed to the
    // meter below for further lines.
    Object* firstLine =
        w.Instantiate(TemplateLibrary::Shared().Get(HudTemplates::kCoreDivider), &meter->GetTransform());
    // If no copy could be made, the placing is skipped and the meter is given a null first line.
    if (firstLine) {
        // At the top of the ring, where the fill begins. Its depth lies between the fill at -0.002
        // and the star at -0.004.
        firstLine->GetTransform().SetLocalPosition(Vec3(0.0f, kMeterRing, -0.003f));
        firstLine->GetTransform().SetLocalEulerAngles(Vec3(0.0f, 0.0f, 90.0f));
    }
    auto* core = meter->AddComponent<game::CoreUI>();
    core->firstLineObject = firstLine;
    core->dividerTemplate = TemplateLibrary::Shared().Get(HudTemplates::kCoreDivider);
    core->meterDisc = fill;
    core->hits = values.consecutiveHits;
    core->streakItems = HudTemplates::StreakItemOffers(TemplateLibrary::Shared());
    out.coreMeter = core;
    // The divider came from a template and not from the helpers that set the layer, so the whole
    // bar gets it once everything is attached.
    HudLooks::OnUILayer(*bar);
}

void BuildPlayDisplays(Object& root, const HudScreens::Values& values, HudScreens& out) {
    // The level's coin counter comes on screen while coins fly to it: top right, under the core meter
    // (also while a lesson shows).
    CoinTemplates::Register(TemplateLibrary::Shared());
    if (Object* coins = root.GetWorld().Instantiate(
            TemplateLibrary::Shared().Get(CoinTemplates::kLevelCounter), &root.GetTransform())) {
        // The meter's backing disc ends about 2.07 below the top edge: 1.25 to its centre plus
        // 1.95 times the scale of 0.42. Keep this value above that if the meter moves or grows.
        constexpr float kUnderMeter = 2.7f;
        if (auto* anchor = coins->GetComponent<game::ScreenAnchor>()) anchor->top = kUnderMeter;
        // The lesson position gets the same value, so the counter stays in place when a lesson
        // starts.
        if (auto* counter = coins->GetComponent<game::CoinCounter>())
            counter->inGameTutorialTopPosition = kUnderMeter;
        out.coinCounter = coins;
    }

    // The "+1" pops rise from the funnel's mouth, low in the picture.
    Object* plus = HudLooks::Group(root, "Plus1Effect", Vec3(0.9f, -4.3f, 0.0f));
    // The pops are copies of a template, made as the score calls for them, so this object is only
    // their starting place and holds no text itself.
    out.plusOne = plus->AddComponent<game::Plus1Effect>();
    out.plusOne->score = values.levelScore;
    out.plusOne->effectTemplate = TemplateLibrary::Shared().Get(HudTemplates::kPlusOne);

    // The combo text, hidden until a combo pops it in.
    Object* combo = HudLooks::Group(root, "Combo", Vec3(0.0f, 2.6f, 0.0f));
    engine::TextRenderer* comboText = HudLooks::Text(*combo, "Text", "", 0.7f, Vec3(0.0f), HudLooks::kGold);
    out.combo = comboText->GetObject().AddComponent<game::ComboCounterText>();
    out.combo->text = comboText;
    combo->SetActive(false);

    // The bonus level's coin counter, top centre below the caption; hidden in other levels.
    Object* bonus = HudLooks::Group(root, "BonusCoinCounter", Vec3(0.0f));
    auto* bonusAnchor = Anchor(*bonus);
    bonusAnchor->top = 1.5f;
    HudLooks::Panel(*bonus, "Panel", Vec2(3.4f, 1.0f), 0.5f, HudLooks::kPanel, Vec3(0.0f));
    // The counter's rule places the icon in the counter's own units; drawn at half size, the pair fits
    // the panel for every count a bonus level reaches.
    constexpr float kCounterScale = 0.5f;
    Object* counter = HudLooks::Group(*bonus, "Count", Vec3(0.0f, 0.0f, -0.01f));
    counter->GetTransform().SetLocalScale(Vec3(kCounterScale));
    // Sizes are divided by the scale to undo it: the text is 1.12 in the counter's units and 0.56
    // on screen, the coin's radius 0.6 and 0.3. Changing the scale therefore changes the spacing
    // between them but not their drawn sizes.
    engine::TextRenderer* count =
        HudLooks::Text(*counter, "Text", "0", 0.56f / kCounterScale, Vec3(0.0f), Color::White());
    count->alignment = engine::TextAlignment::Left;
    Object* coin = HudLooks::Coin(*counter, 0.3f / kCounterScale, Vec3(0.0f));
    auto* bonusUI = counter->AddComponent<game::BonusCoinCounterUI>();
    bonusUI->countText = count;
    bonusUI->coin = coin;
    HudLooks::OnUILayer(*bonus);
    bonus->SetActive(false);
    out.bonusCoinCounter = bonus;
}

void BuildContinueScreen(Object& root, HudScreens& out) {
    Object* screen = HudLooks::Group(root, "ContinueScreen", Vec3(0.0f));
    Backdrop(*screen);
    Object* panel = HudLooks::Panel(*screen, "Panel", Vec2(kContinuePanelWidth, 7.4f), 0.5f,
                                    Color(0.08f, 0.1f, 0.26f, 0.96f), Vec3(0.0f, 0.3f, 0.0f));
    engine::TextRenderer* title =
        HudLooks::Text(*panel, "Title", HudTemplates::TextOr("$out_of_balls", "Out of balls!"), 0.7f,
                       Vec3(0.0f, 2.85f, -0.01f), Color::White());
    // The panel is 6.8 wide with 0.4 kept free at each side, so the title may take 6.0.
    FitCaption(*title, kContinuePanelWidth - 2.0f * kTitlePadding);

    // The continue for coins and its greyed twin share one place.
    Object* coins = HudLooks::Group(*panel, "ContinueForCoins", Vec3(0.0f, 1.45f, -0.01f));
    engine::TextRenderer* price = nullptr;
    out.continueForCoins =
        Button(*coins, "ContinueButton", HudTemplates::TextOr("$continue_coins", "Continue"),
               HudLooks::kGreen, 5.2f, Vec3(0.0f), &price);
    // The caption moves left to make room for the price. Measured from the button's centre, the
    // coin covers 0.84 to 1.36 and the number is centred at 1.75, inside the right edge at 2.6.
    price->GetTransform().SetLocalPosition(Vec3(-0.7f, 0.0f, -0.01f));
    Object* amount = HudLooks::Group(out.continueForCoins->GetObject(), "Price", Vec3(1.55f, 0.0f, -0.01f));
    HudLooks::Coin(*amount, 0.26f, Vec3(-0.45f, 0.0f, 0.0f));
    engine::TextRenderer* amountText =
        HudLooks::Text(*amount, "Amount", "0", 0.44f, Vec3(0.2f, 0.0f, -0.01f));
    amountText->GetObject().AddComponent<game::ContinueButtonAmountText>();

    engine::TextRenderer* greyCaption = nullptr;
    // Same width, place and price layout as the green button, so that exchanging one for the other
    // moves nothing. A change to either layout belongs in both.
    out.continueNotEnough =
        Button(*coins, "ContinueNotEnoughButton", HudTemplates::TextOr("$continue_coins", "Continue"),
               HudLooks::kGrey, 5.2f, Vec3(0.0f), &greyCaption);
    greyCaption->GetTransform().SetLocalPosition(Vec3(-0.7f, 0.0f, -0.01f));
    greyCaption->color = Color(0.85f, 0.86f, 0.9f, 1.0f);
    Object* greyAmount =
        HudLooks::Group(out.continueNotEnough->GetObject(), "Price", Vec3(1.55f, 0.0f, -0.01f));
    HudLooks::Coin(*greyAmount, 0.26f, Vec3(-0.45f, 0.0f, 0.0f));
    engine::TextRenderer* greyText = HudLooks::Text(
        *greyAmount, "Amount", "0", 0.44f, Vec3(0.2f, 0.0f, -0.01f), Color(0.85f, 0.86f, 0.9f, 1.0f));
    greyText->GetObject().AddComponent<game::ContinueButtonAmountText>();

    // The choice sits on the parent of both buttons, so switching either of them off does not
    // switch off the component that decides between them.
    auto* choice = coins->AddComponent<game::ContinueUI>();
    choice->continueButton = &out.continueForCoins->GetObject();
    choice->continueNotEnoughButton = &out.continueNotEnough->GetObject();

    // The free continue for a rewarded advertisement: a play mark before its caption.
    out.continueFree =
        Button(*panel, "ContinueFreeButton", HudTemplates::TextOr("$continue_free", "Free continue"),
               HudLooks::kBlue, 5.2f, Vec3(0.0f, 0.2f, -0.01f), nullptr, kAdMarkReserve);
    // The mark covers -2.4 to -1.8 from the button's centre. The caption is centred at 0.45 and at
    // most 3.7 wide, so it begins no further left than -1.4 and the two cannot meet.
    Object* mark = HudLooks::Group(out.continueFree->GetObject(), "AdMark", Vec3(-2.1f, 0.0f, -0.01f));
    HudLooks::Disc(*mark, "Disc", 0.3f, Color(1.0f, 1.0f, 1.0f, 0.9f), Vec3(0.0f), HudLooks::kTextOrder - 2);
    engine::TextRenderer* play =
        HudLooks::Text(*mark, "Play", "\u25B6", 0.3f, Vec3(0.03f, 0.0f, -0.004f), HudLooks::kBlue, false);
    // The disc draws at 28 and the play sign at 31, both above the button's panel at 10.
    play->sortingOrder = HudLooks::kTextOrder + 1;

    out.giveUp = Button(*panel, "GiveUpButton", HudTemplates::TextOr("$give_up", "Give up"),
                        Color(0.25f, 0.27f, 0.4f, 1.0f), 3.4f, Vec3(0.0f, -1.05f, -0.01f));

    // A tip under the buttons.
    Object* tip = HudLooks::Group(*panel, "Tip", Vec3(0.0f, -2.55f, -0.01f));
    engine::TextRenderer* tipText =
        HudLooks::Text(*tip, "Text", "", 0.34f, Vec3(0.0f), Color(0.8f, 0.86f, 1.0f, 1.0f), false);
    // Tips wrap instead of shrinking, which keeps the letters the same size for short and long
    // ones. The width leaves 0.4 of the panel free at each side.
    tipText->wrapWidth = 6.0f;
    auto* tips = tip->AddComponent<game::TipsSystem>();
    tips->tipText = tipText;
    tips->tips = {"Aim for big zones: the bigger the zone, the more pearls!",
                  "Tap the small ball to swap colours.",
                  "Pop zones in a row to fill the star meter.",
                  "Hit the star in the core to burst the whole planet!",
                  "Zones without support fall off on their own.",
                  "Break rocks first: they protect the bubbles beneath.",
                  "Hit satellites for coins or a free star.",
                  "Glass shield panels break, metal ones bounce your ball.",
                  "Ducks bring pearls even while you are away.",
                  "Bombs are the only way to hurt Warson!"};
    // Done after the last piece is attached, which also covers what the components' objects hold.
    // The screen is then hidden until it is asked for.
    HudLooks::OnUILayer(*screen);
    screen->SetActive(false);
    out.continueScreen = screen;
}

void BuildWonScreen(Object& root, const HudScreens::Values& values, HudScreens& out) {
    Object* screen = HudLooks::Group(root, "WonScreen", Vec3(0.0f));
    Backdrop(*screen);
    Object* panel = HudLooks::Panel(*screen, "Panel", Vec2(6.8f, 6.2f), 0.5f,
                                    Color(0.08f, 0.1f, 0.26f, 0.96f), Vec3(0.0f, 0.3f, 0.0f));
    // The middle star is larger and sits higher. With centres 1.1 apart and radii of 0.55 and
    // 0.42, a gap of 0.13 remains between neighbours.
    for (int i = -1; i <= 1; ++i)
        HudLooks::Star(*panel, "Star", i == 0 ? 0.55f : 0.42f, HudLooks::kGold,
                       Vec3(1.1f * static_cast<float>(i), i == 0 ? 2.35f : 2.2f, -0.01f));
    engine::TextRenderer* wonText = HudLooks::Text(*panel, "WonText", "", 0.56f, Vec3(0.0f, 1.3f, -0.01f));
    wonText->wrapWidth = 6.2f;
    wonText->GetObject().AddComponent<game::LevelWinTextUI>();

    // The balls that were left, counted down beside a ball that changes colour at every count.
    Object* counter = HudLooks::Group(*panel, "Counter", Vec3(0.0f, -0.05f, -0.01f));
    // The balls and the coins each have a panel of the same size in the same place, and the
    // countdown is given both so that it can change from one to the other. Their order of 12 puts
    // them over the screen's panel at 10.
    Object* ballsGroup = HudLooks::Panel(*counter, "BallsCounter", Vec2(3.6f, 1.3f), 0.65f, HudLooks::kPanel,
                                         Vec3(0.0f), HudLooks::kPanelOrder + 2, false);
    Object* ball = HudLooks::Group(*ballsGroup, "Ball", Vec3(-0.8f, 0.0f, -0.02f));
    // The countdown recolours the ball through its renderer. The material is made for this ball
    // alone, so nothing else changes colour with it.
    auto ballMaterial = engine::Material::Create(engine::ShaderKind::Unlit);
    ballMaterial->SetColor(Color(0.55f, 0.85f, 1.0f, 1.0f));
    auto* ballRenderer =
        ball->AddComponent<engine::MeshRenderer>(engine::Primitives::Disc(0.42f), ballMaterial);
    ballRenderer->sortingOrder = HudLooks::kDecorOrder;
    engine::TextRenderer* ballsText =
        HudLooks::Text(*ballsGroup, "Count", "0", 0.7f, Vec3(0.45f, 0.0f, -0.02f));

    Object* coinsGroup = HudLooks::Panel(*counter, "BonusCoinsCounter", Vec2(3.6f, 1.3f), 0.65f,
                                         HudLooks::kPanel, Vec3(0.0f), HudLooks::kPanelOrder + 2, false);
    HudLooks::Coin(*coinsGroup, 0.42f, Vec3(-0.8f, 0.0f, -0.02f));
    engine::TextRenderer* coinsText =
        HudLooks::Text(*coinsGroup, "Count", "0", 0.7f, Vec3(0.45f, 0.0f, -0.02f));
    // Where the payout's coins fly out from.
    Object* emitterObject = HudLooks::Group(*coinsGroup, "CoinEmitter", Vec3(-0.8f, 0.0f, -0.03f));
    // The emitter is added first and then looked up on the same object. It stands where the coin
    // icon is and slightly nearer the viewer, so the coins appear to leave the icon.
    CoinTemplates::AddEmitter(*emitterObject, TemplateLibrary::Shared(), 0);
    game::CoinEmitter* emitter = emitterObject->GetComponent<game::CoinEmitter>();

    out.wonContinue = Button(*panel, "ContinueButton", HudTemplates::TextOr("$continue", "Continue"),
                             HudLooks::kGreen, 4.4f, Vec3(0.0f, -1.85f, -0.01f));

    // Reads the same variable as the top bar's number, so the count on this screen begins from the
    // balls the player saw there.
    auto* countdown = counter->AddComponent<game::BallsCountdown>();
    countdown->ballsCounterContainer = ballsGroup;
    countdown->bonusCoinsCounterContainer = coinsGroup;
    countdown->countText = ballsText;
    countdown->ballsLeft = values.ballsLeft;
    countdown->ball = ballRenderer;
    countdown->bonusCoinsCountText = coinsText;
    countdown->coinEmitter = emitter;
    // The three sounds have an object of their own beside the two panels. Switching off either
    // panel then leaves the players active, and the closing sounds can still be heard.
    Object* feedback = HudLooks::Group(*counter, "Feedback", Vec3(0.0f));
    countdown->CountFeedback = Sound(*feedback, "tick", 0.6f);
    countdown->CountCompleteFeedback = Sound(*feedback, "combo", 0.8f);
    countdown->bonusCoinsCompletedFeedback = Sound(*feedback, "ka_ching", 0.9f);
    out.countdown = countdown;
    HudLooks::OnUILayer(*screen);
    screen->SetActive(false);
    out.wonScreen = screen;
}

}  // namespace

// Registration comes first because the builders fetch templates by name. All pieces are placed
// relative to the root, so the centre moves the entire display. Each call makes another complete
// display, so the caller keeps the result, whose pointers refer to objects living in the world.
HudScreens HudScreens::Build(engine::World& world, const Vec3& centre, const Values& values) {
    HudTemplates::Register(TemplateLibrary::Shared());
    HudScreens out;
    out.root = world.CreateObject("HUD");
    out.root->SetLayer(engine::Physics::kUILayer);
    out.root->GetTransform().SetPosition(centre);
    BuildTopBar(world, *out.root, values, out);
    BuildPlayDisplays(*out.root, values, out);
    BuildContinueScreen(*out.root, out);
    BuildWonScreen(*out.root, values, out);
    return out;
}

// The scale is set back to 0.6 on every showing, so a screen hidden halfway through its pop starts
// afresh. The easing runs slightly past full size before settling. The backdrop is a child and
// scales too: at the start it still covers 24 by 24 units.
void HudScreens::ShowScreen(Object& screen) {
    screen.SetActive(true);
    engine::Transform& t = screen.GetTransform();
    t.SetLocalScale(Vec3(0.6f));
    engine::Tweens::Scale(t, Vec3(1.0f), 0.25f).SetEase(engine::Ease::OutBack);
}

// Hiding is immediate. The pop is stopped first so that it does not go on scaling a screen that is
// switched off.
void HudScreens::HideScreen(Object& screen) {
    engine::Tweens::Kill(screen.GetTransform());
    screen.SetActive(false);
}

}  // namespace content
