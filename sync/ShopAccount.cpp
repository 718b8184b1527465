/*
 * Keeps one static PublishedValue of the account: readers take a copy of its current value, and
 * publishing replaces it whole.
 */
#include "sync/ShopAccount.h"

#include "data/PublishedValue.h"

namespace {

PublishedValue<ShopAccount> &published() {
  static PublishedValue<ShopAccount> account;
  return account;
}

} // namespace

ShopAccount CurrentShopAccount() { return *published().current(); }

void PublishShopAccount(ShopAccount account) { published().publish(std::move(account)); }
