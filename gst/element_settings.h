// The C++ settings an element keeps in its GObject instance, made in the instance's init and
// destroyed in its finalize, and the property calls that reach them with the base's settings
// lock held.
#ifndef KELVO_GST_ELEMENT_SETTINGS_H_
#define KELVO_GST_ELEMENT_SETTINGS_H_

#include <mutex>
#include <new>
#include <string>
#include <vector>

#include <kelvo/kelvo.h>

#include "kelvo_filter.h"

namespace kelvo_gst {

template <typename Settings>
struct ElementInstance {
  GstKelvoFilter parent;
  alignas(Settings) unsigned char storage[sizeof(Settings)];

  Settings& settings() { return *std::launder(reinterpret_cast<Settings*>(storage)); }
};

struct ElementClass {
  GstKelvoFilterClass parent_class;
};

template <typename Settings>
ElementInstance<Settings>& InstanceOf(GObject* object) {
  return *reinterpret_cast<ElementInstance<Settings>*>(object);
}

template <typename Settings>
void MakeSettings(GTypeInstance* instance) {
  new (reinterpret_cast<ElementInstance<Settings>*>(instance)->storage) Settings();
}

template <typename Settings>
void DestroySettings(GObject* object) {
  InstanceOf<Settings>(object).settings().~Settings();
}

// Settings::Set(id, value) and Settings::Get(id, value) return false for an id they do not
// know. A set marks the settings changed.
template <typename Settings>
void SetSettingsProperty(GObject* object, guint id, const GValue* value, GParamSpec* spec) {
  auto* filter = reinterpret_cast<GstKelvoFilter*>(object);
  const std::lock_guard<std::mutex> hold(SettingsLock(filter));
  if (id == kAttachPropertyId) {
    SetAttach(filter, g_value_get_boolean(value) != FALSE);
  } else if (!InstanceOf<Settings>(object).settings().Set(id, value)) {
    G_OBJECT_WARN_INVALID_PROPERTY_ID(object, id, spec);
    return;
  }
  SettingsChanged(filter);
}

template <typename Settings>
void GetSettingsProperty(GObject* object, guint id, GValue* value, GParamSpec* spec) {
  auto* filter = reinterpret_cast<GstKelvoFilter*>(object);
  const std::lock_guard<std::mutex> hold(SettingsLock(filter));
  if (id == kAttachPropertyId) {
    g_value_set_boolean(value, Attach(filter) ? TRUE : FALSE);
  } else if (!InstanceOf<Settings>(object).settings().Get(id, value)) {
    G_OBJECT_WARN_INVALID_PROPERTY_ID(object, id, spec);
  }
}

template <typename Settings>
std::string DescribeSettings(GstKelvoFilter* filter,
                             std::vector<kelvo_overlay::OverlayRequest>& requests) {
  return InstanceOf<Settings>(reinterpret_cast<GObject*>(filter)).settings().Describe(requests);
}

// Hooks the settings into an element class; the element installs its properties itself.
template <typename Settings>
void UseSettings(GObjectClass* object_class) {
  object_class->set_property = SetSettingsProperty<Settings>;
  object_class->get_property = GetSettingsProperty<Settings>;
  reinterpret_cast<GstKelvoFilterClass*>(object_class)->describe = DescribeSettings<Settings>;
}

}  // namespace kelvo_gst

// Defines the GType of an element whose instance holds Settings: its class_init calls
// ClassInit(GObjectClass*, GstElementClass*) of the file.
#define KELVO_GST_DEFINE_ELEMENT(TypeName, type_name, Settings)                    \
  using TypeName = kelvo_gst::ElementInstance<Settings>;                           \
  using TypeName##Class = kelvo_gst::ElementClass;                                 \
  G_DEFINE_TYPE(TypeName, type_name, GST_TYPE_KELVO_FILTER)                        \
  static void type_name##_finalize(GObject* object) {                              \
    kelvo_gst::DestroySettings<Settings>(object);                                  \
    G_OBJECT_CLASS(type_name##_parent_class)->finalize(object);                    \
  }                                                                                \
  static void type_name##_class_init(TypeName##Class* klass) {                     \
    auto* object_class = G_OBJECT_CLASS(klass);                                    \
    kelvo_gst::UseSettings<Settings>(object_class);                                \
    object_class->finalize = type_name##_finalize;                                 \
    ClassInit(object_class, GST_ELEMENT_CLASS(klass));                             \
  }                                                                                \
  static void type_name##_init(TypeName* instance) {                               \
    kelvo_gst::MakeSettings<Settings>(reinterpret_cast<GTypeInstance*>(instance)); \
  }

#endif  // KELVO_GST_ELEMENT_SETTINGS_H_
