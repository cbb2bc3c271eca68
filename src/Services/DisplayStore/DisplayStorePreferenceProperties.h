#pragma once

#include <cstddef>
#include <type_traits>

#include "Foundation/Published.h"
#include "Models/Preferences/Preferences.h"
#include "Services/DisplayStore/DisplayStoreState.h"

// The published mirrors of the stored settings: which DisplayStoreState property shows which
// field of the preferences record, as the preferences table names it. The store's own files, its
// tests and the settings window's switch rows (which find the property of their field here)
// include this.

namespace ulvo {
namespace display_store_preference_properties {

template <typename Field, typename Visit, typename Property>
void visitPublished(Visit& visit, Field field, Property DisplayStoreState::*property) {
    static_assert(std::is_same_v<Property, Published<typename Field::Value>>,
                  "a published property holds a value of its field's type");
    visit(field, property);
}

template <typename Field, typename Visit>
void visitPublished(Visit&, Field, std::nullptr_t) {
    // The store keeps an unpublished field only in its copy of the record, which a reset replaces.
    static_assert(Field::carries(PreferenceCarriage::reset), "a reset cannot keep a field no view shows");
}

} // namespace display_store_preference_properties

// Calls `visit(field, property)` for every field of the preferences record that a view sees, in
// the record's order: `field` is its PreferenceField, `property` the pointer to its
// `Published` member of DisplayStoreState, of the field's own type.
template <typename Visit>
void forEachPublishedPreference(Visit&& visit) {
    using enum PreferenceCarriage;
    // The table's last column, `published`, `publishedAs(name)` or `notPublished`, becomes the
    // property's pointer or nullptr: the column's first token picks one of these three, and the
    // member's name follows in parentheses.
#define ULVO_PREFERENCE_PROPERTY_published(member) &DisplayStoreState::member
#define ULVO_PREFERENCE_PROPERTY_publishedAs(property) &DisplayStoreState::property ULVO_PREFERENCE_PROPERTY_IGNORED
#define ULVO_PREFERENCE_PROPERTY_IGNORED(member)
#define ULVO_PREFERENCE_PROPERTY_notPublished(member) nullptr
#define ULVO_VISIT_PUBLISHED_PREFERENCE(Type, member, defaultValue, key, coder, carriage, publishedProperty)           \
    display_store_preference_properties::visitPublished(visit, PreferenceField<&Preferences::member, carriage>{key},   \
                                                        ULVO_PREFERENCE_PROPERTY_##publishedProperty(member));
    ULVO_PREFERENCE_FIELDS(ULVO_VISIT_PUBLISHED_PREFERENCE)
#undef ULVO_VISIT_PUBLISHED_PREFERENCE
#undef ULVO_PREFERENCE_PROPERTY_notPublished
#undef ULVO_PREFERENCE_PROPERTY_IGNORED
#undef ULVO_PREFERENCE_PROPERTY_publishedAs
#undef ULVO_PREFERENCE_PROPERTY_published
}

} // namespace ulvo
