/*
 * Forwards the hero figure's pose, unlock and run requests to its animator, and does nothing while
 * the animator handle is empty.
 */
#include "heroes/Setuper.h"

#include "shared/SceneNames.h"

namespace Quillnest::Cor {

void Setuper::Setup() {
    if (Platform::Animator* a = anim.Get()) a->SetBool(animNameIdle, true);
}

void Setuper::OpenHero() {
    if (Platform::Animator* a = anim.Get()) a->SetTrigger(animOpenHero);
}

void Setuper::Run() {
    if (Platform::Animator* a = anim.Get()) a->SetTrigger(SceneNames::RunTrigger);
}

} // namespace Quillnest::Cor
