/*
 * Tracks two list positions: the saved selection, which every physics step reads again, and the
 * hero being browsed, which the arrows move. SetHero and SetMenu hide their whole list before
 * showing one entry. When the battle is ready, the selected figure departs, not the browsed one,
 * in tweens that follow one another through completion callbacks.
 */
#include "heroes/Hero.h"

#include "flow/MainController.h"
#include "heroes/HeroSelection.h"
#include "heroes/HeroStats.h"
#include "heroes/Setuper.h"
#include "platform/scene/Scene.h"

#include <string>

namespace Quillnest::Cor {

namespace {
// Gives null for an index outside the list as well as for an empty handle, so callers need one
// test and the two lists may differ in length.
template <class T> T* At(const std::vector<Platform::Handle<T>>& list, int i) {
    return i >= 0 && static_cast<size_t>(i) < list.size() ? list[static_cast<size_t>(i)].Get() : nullptr;
}
} // namespace

void Hero::Start() {
    MainController::Instance.With(*this, [this](MainController& main) {
        main.OnReadyBattle.AddListener(*this, [this] { HeroToBattle(); });
    });
    indexOpen = SelectedIndex();
    index = indexOpen;
    SetHero(index);
    SetMenu(indexOpen);
}

int Hero::SelectedIndex() {
    const Player::HeroSelection* selection = Player::HeroSelection::Current.For(*this);
    // Without a selection object the last known index stays in force.
    if (!selection) return indexOpen;
    const int selected = selection->IndexHero();
    if (selected >= 0 && static_cast<size_t>(selected) < heroes.size()) return selected;
    // This runs every physics step, so the last bad value is remembered. With three heroes and a
    // saved 7 it warns once and returns 0; the save itself is not changed.
    if (selected != warnedIndex_) {
        warnedIndex_ = selected;
        engine().Warn("saved value indexHero = " + std::to_string(selected) + " is not a hero from 0 to " +
                      std::to_string(static_cast<int>(heroes.size()) - 1) + "; the store shows hero 0");
    }
    return 0;
}

void Hero::SwitchHero() {
    if (heroes.empty()) return;
    // Wraps past the end: with three heroes, 1 goes to 2 and 2 goes to 0.
    index = index + 1 > static_cast<int>(heroes.size()) - 1 ? 0 : index + 1;
    SetHero(index);
    SetMenu(index);
}

void Hero::BackSwitchHero() {
    if (heroes.empty()) return;
    // Wraps the other way, from 0 to the last hero; with an empty list that would be -1, hence the
    // guard above.
    index = index - 1 < 0 ? static_cast<int>(heroes.size()) - 1 : index - 1;
    SetHero(index);
    SetMenu(index);
}

void Hero::HeroActive() {
    SetHero(indexOpen);
    SetMenu(indexOpen);
}

void Hero::SetHero(int numberHero) {
    for (const auto& figure : heroes)
        if (figure) figure->SetActive(false);
    // The figures are already hidden, so a bad index leaves none on show.
    Platform::GameObject* figure = At(heroes, numberHero);
    if (!figure) return;
    figure->SetActive(true);
    if (Setuper* setuper = figure->GetComponent<Setuper>()) setuper->Setup();
    const Player::HeroStats* stats = figure->GetComponent<Player::HeroStats>();
    // The progress display is chosen by hero type, not by list index.
    if (stats && _playerHeroes) _playerHeroes->SetHeroProgress(stats->Type());
}

void Hero::SetMenu(int numberMenu) {
    for (const auto& panel : menu)
        if (panel) panel->SetActive(false);
    if (Platform::GameObject* panel = At(menu, numberMenu)) panel->SetActive(true);
}

void Hero::HeroToBattle() {
    if (Platform::ParticleSystem* effect = effectColumn.Get()) effect->Play();
    Platform::TweenManager& tweens = scene().tweens();
    if (Platform::GameObject* figure = At(heroes, indexOpen)) {
        // The callback holds a handle and checks it again, because the figure may be gone when the
        // 0.6 s turn ends. Only then does the 2.8 s run begin.
        Platform::Handle<Platform::GameObject> runner(figure);
        tweens.Rotate(*figure, {0.0f, 0.0f, 0.0f}, 0.6f).OnComplete([runner] {
            Platform::GameObject* f = runner.Get();
            if (!f) return;
            f->scene().tweens().MoveZ(*f, 20.0f, 2.8f).SetEase(Platform::Ease::Linear);
            if (Setuper* setuper = f->GetComponent<Setuper>()) setuper->Run();
        });
    }
    if (Platform::GameObject* c = column.Get()) {
        Platform::Handle<Platform::ParticleSystem> effect = effectColumn;
        tweens.MoveY(*c, -1.0f, 0.6f).OnComplete([effect] {
            if (Platform::ParticleSystem* e = effect.Get()) e->Stop();
        });
    }
}

} // namespace Quillnest::Cor
