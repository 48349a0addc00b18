/*
 * Keeps both balances and passes each gain or loss through Change, which clamps it, restarts the
 * pulse, rewrites the label and saves. Start reads the stored balances, so changes must come after
 * it: an earlier one would save over them.
 */
#include "economy/Wallet.h"

#include "platform/core/CharConv.h"
#include "platform/scene/Scene.h"
#include "shared/SaveKeys.h"

#include <array>
#include <charconv>
#include <limits>

namespace Quillnest::Cor::Money {

Platform::SceneSlot<Wallet> Wallet::Instance{"Wallet"};

namespace {
const std::array<const char*, 10> kSuffixes = {"", "K", "M", "B", "T", "Qd", "Qn", "Sx", "Sp", "Oc"};

// Balances stop at the ends of the 32-bit range instead of wrapping around.
int SaturatingAdd(int balance, long long delta) {
    // Summed in 64 bits, so the sum itself does not wrap: 2147483000 plus 1000 gives 2147484000,
    // which is cut to 2147483647.
    const long long sum = static_cast<long long>(balance) + delta;
    if (sum > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (sum < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(sum);
}
} // namespace

void Wallet::Start() {
    Load();
    ResourceText(textAmmountMoney, ammountMoney);
    ResourceText(textAmmountCrystall, ammountCrystall);
}

void Wallet::MoneyPlus(int number) {
    Change(ammountMoney, number, punchMoney, textAmmountMoney);
}
void Wallet::MoneyMinus(int number) {
    // Widened before the negation, because the lowest int has no positive counterpart.
    Change(ammountMoney, -static_cast<long long>(number), punchMoney, textAmmountMoney);
}
void Wallet::CrystallPlus(int number) {
    Change(ammountCrystall, number, punchCrystall, textAmmountCrystall);
}
void Wallet::CrystallMinus(int number) {
    Change(ammountCrystall, -static_cast<long long>(number), punchCrystall, textAmmountCrystall);
}

// The balance must be one of the two members, since Save writes the members.
void Wallet::Change(int& balance, long long delta, const Platform::Handle<Platform::PunchTween>& punch,
                    const Platform::Handle<Platform::UiText>& label) {
    balance = SaturatingAdd(balance, delta);
    if (punch) punch->Restart();
    ResourceText(label, balance);
    Save();
}

// A negative balance also takes the first branch and is shown in full digits.
std::string Wallet::BalanceText(int ammount) {
    if (ammount <= 999) return std::to_string(ammount);
    return GetSuffixValue(static_cast<float>(ammount));
}

void Wallet::ResourceText(const Platform::Handle<Platform::UiText>& label, int ammount) {
    if (!label) return;
    label->text = BalanceText(ammount);
}

// For 1200000 two divisions leave 1.2, which is written as 1.20, trimmed to 1.2 and given the
// suffix at index 2, making 1.2M.
std::string Wallet::GetSuffixValue(float value) {
    size_t divisions = 0;
    while (value >= 1000.0f) {
        value /= 1000.0f;
        ++divisions;
    }
    const char* suffix = divisions < kSuffixes.size() ? kSuffixes[divisions] : "";
    char digits[64];
    const auto written =
        Platform::ToChars(digits, digits + sizeof digits, value, std::chars_format::fixed, 2);
    std::string text(digits, written.ptr);
    if (const size_t point = text.find('.'); point != std::string::npos) {
        // A text of 1.00 loses both zeros here and then its point, leaving 1.
        while (text.back() == '0')
            text.pop_back();
        if (text.back() == '.') text.pop_back();
    }
    return text + suffix;
}

void Wallet::Load() {
    Platform::SaveStore& store = engine().save();
    // The present value goes in as the default for a key that has not been saved yet.
    ammountMoney = store.LoadInt(SaveKeys::AmmountMoney, ammountMoney);
    ammountCrystall = store.LoadInt(SaveKeys::AmmountCrystall, ammountCrystall);
}

void Wallet::Save() {
    Platform::SaveStore& store = engine().save();
    Platform::SaveGroup group(store);
    store.SaveInt(SaveKeys::AmmountMoney, ammountMoney);
    store.SaveInt(SaveKeys::AmmountCrystall, ammountCrystall);
}

} // namespace Quillnest::Cor::Money
