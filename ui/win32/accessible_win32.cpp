// Each control a screen reader can know (ui/core/accessible.h) is an IAccessible object of
// its own. An object names its control by its accessible number and its window by handle,
// and looks both up on every call: a control or window that has gone answers
// CO_E_OBJNOTCONNECTED instead of touching freed memory. The window's root object also
// finds any control of the window by the negative of its number, which is the child id
// the events carry.
#include "ui/win32/accessible_win32.h"

#include <oleacc.h>

#include <string>
#include <vector>

#include "ui/core/control.h"
#include "ui/core/paint_manager.h"
#include "ui/core/window.h"
#include "ui/win32/text_convert.h"

namespace ui::win32 {

namespace {

// The window object comes from GWLP_USERDATA. The IsWindow check runs first, so a destroyed handle
// gives null, as does a window not built on WindowImplBase.
CPaintManagerUI* ManagerOf(HWND hwnd) {
    if (!IsWindow(hwnd)) return nullptr;
    auto* window = reinterpret_cast<CWindowWnd*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    auto* impl = dynamic_cast<WindowImplBase*>(window);
    return impl ? &impl->GetPaintManager() : nullptr;
}

// A control counts only if it belongs to this manager and its parent chain ends at the manager's
// root, so a detached control or one from another window is refused.
bool InTree(const CControlUI* c, const CPaintManagerUI& pm) {
    if (!c || c->GetManager() != &pm) return false;
    while (c->GetParent()) c = c->GetParent();
    return c == pm.GetRoot();
}

BSTR Bstr(const std::string& utf8) {
    // Empty text gives no string at all, which Text turns into S_FALSE.
    if (utf8.empty()) return nullptr;
    const std::wstring wide = Widen(utf8);
    return SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
}

// Holds only a window handle and an accessible number and resolves both on every call, so an
// object may outlive the control and the window it names.
class ControlAccessible final : public IAccessible {
public:
    // id 0: the window's root.
    ControlAccessible(HWND hwnd, int id) : hwnd_(hwnd), id_(id) {}

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
        if (!out) return E_POINTER;
        // One pointer answers IUnknown, IDispatch and IAccessible, since IAccessible derives from
        // IDispatch.
        if (riid == IID_IUnknown || riid == IID_IDispatch || riid == __uuidof(IAccessible)) {
            *out = static_cast<IAccessible*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&refs_)); }
    ULONG STDMETHODCALLTYPE Release() override {
        const LONG left = InterlockedDecrement(&refs_);
        // Deletes itself on the last release; the private destructor keeps any other code from
        // deleting it.
        if (left == 0) delete this;
        return static_cast<ULONG>(left);
    }

    // IDispatch: not offered (clients use the vtable).
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
        if (count) *count = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
        return E_NOTIMPL;
    }

    // IAccessible
    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override {
        if (!parent) return E_POINTER;
        *parent = nullptr;
        CControlUI* c = Control();
        if (!c) return CO_E_OBJNOTCONNECTED;
        // The root's parent is the standard window object the system provides for the handle.
        if (id_ == 0) return AccessibleObjectFromWindow(hwnd_, static_cast<DWORD>(OBJID_WINDOW), IID_IDispatch, reinterpret_cast<void**>(parent));
        // A parent that is missing or is the root maps to the root object through ObjectFor.
        CControlUI* p = AccessibleParent(*c);
        *parent = ObjectFor(p);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accChildCount(long* count) override {
        if (!count) return E_POINTER;
        CControlUI* c = Control();
        if (!c) return CO_E_OBJNOTCONNECTED;
        *count = static_cast<long>(AccessibleChildren(*c).size());
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** out) override {
        if (!out) return E_POINTER;
        *out = nullptr;
        CControlUI* c = Control();
        if (!c) return CO_E_OBJNOTCONNECTED;
        if (child.vt != VT_I4) return E_INVALIDARG;
        if (child.lVal == CHILDID_SELF) return E_INVALIDARG;
        CControlUI* found = nullptr;
        // Positive ids are 1-based indexes into the accessible children: 1 gives children[0], and
        // an id past the end is refused.
        if (child.lVal > 0) {
            const std::vector<CControlUI*> children = AccessibleChildren(*c);
            if (static_cast<std::size_t>(child.lVal) <= children.size()) found = children[static_cast<std::size_t>(child.lVal - 1)];
        } else if (id_ == 0) {
            // An event's child id: any control of the window, by number.
            CControlUI* numbered = ControlOfAccessibleId(-child.lVal);
            // Numbers are resolved only on the root, and only for controls still in this window's
            // tree. Any other negative id is refused.
            if (CPaintManagerUI* pm = ManagerOf(hwnd_); pm && InTree(numbered, *pm)) found = numbered;
        }
        if (!found) return E_INVALIDARG;
        *out = ObjectFor(found);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override {
        return Text(child, name, [this](CControlUI& c) {
            if (id_ != 0) return NameOf(c);
            // The root takes its name from the window title, cut to 255 characters.
            wchar_t title[256] = {};
            GetWindowTextW(hwnd_, title, 256);
            return Narrow(title);
        });
    }
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override {
        return Text(child, value, [](CControlUI& c) { return ValueOf(c); });
    }
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* out) override {
        return Text(child, out, [](CControlUI&) { return std::string(); });
    }
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override {
        if (!role) return E_POINTER;
        VariantInit(role);
        CControlUI* c = Self(child);
        if (!c) return Missing(child);
        role->vt = VT_I4;
        // The root always reports the client role, whatever its control's own role is.
        role->lVal = id_ == 0 ? static_cast<long>(AccessibleRole::Client) : static_cast<long>(RoleOf(*c));
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override {
        if (!state) return E_POINTER;
        VariantInit(state);
        CControlUI* c = Self(child);
        if (!c) return Missing(child);
        state->vt = VT_I4;
        state->lVal = static_cast<long>(StateOf(*c));
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* help) override {
        return Text(child, help, [](CControlUI&) { return std::string(); });
    }
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT, long* topic) override {
        if (file) *file = nullptr;
        if (topic) *topic = 0;
        // No help topics exist, so both outputs are cleared and S_FALSE returned.
        return S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* out) override {
        return Text(child, out, [](CControlUI&) { return std::string(); });
    }
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* focus) override {
        if (!focus) return E_POINTER;
        VariantInit(focus);
        CControlUI* c = Control();
        CPaintManagerUI* pm = ManagerOf(hwnd_);
        if (!c || !pm) return CO_E_OBJNOTCONNECTED;
        CControlUI* f = pm->GetFocus();
        // Gives no answer while no control has focus or the system focus is in another window.
        if (!f || GetFocus() != hwnd_) return S_FALSE;
        if (f == c) {
            focus->vt = VT_I4;
            focus->lVal = CHILDID_SELF;
            return S_OK;
        }
        // A focused descendant, found through the parent chain, is returned as an object of its
        // own; focus outside this subtree gives S_FALSE.
        for (CControlUI* p = f->GetParent(); p; p = p->GetParent())
            if (p == c) {
                focus->vt = VT_DISPATCH;
                focus->pdispVal = ObjectFor(f);
                return S_OK;
            }
        return S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* selection) override {
        if (!selection) return E_POINTER;
        VariantInit(selection);
        // Nothing is reported as selected: S_FALSE while connected.
        return Control() ? S_FALSE : CO_E_OBJNOTCONNECTED;
    }
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override {
        return Text(child, action, [](CControlUI& c) { return DefaultActionOf(c); });
    }
    HRESULT STDMETHODCALLTYPE accSelect(long flags, VARIANT child) override {
        CControlUI* c = Self(child);
        if (!c) return Missing(child);
        // Only taking focus is supported, and it is refused with S_FALSE for controls that cannot
        // take it.
        if (flags & SELFLAG_TAKEFOCUS) {
            if (!c->IsFocusable()) return S_FALSE;
            c->SetFocus();
            return S_OK;
        }
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE accLocation(long* left, long* top, long* width, long* height, VARIANT child) override {
        if (!left || !top || !width || !height) return E_POINTER;
        CControlUI* c = Self(child);
        if (!c) return Missing(child);
        CPaintManagerUI* pm = ManagerOf(hwnd_);
        if (!pm) return CO_E_OBJNOTCONNECTED;
        const Rect r = c->GetPos();
        POINT origin{r.left, r.top};
        // GetPos is client-relative, while readers want screen pixels. A control at {10, 20, 110,
        // 60} whose client origin is at screen (300, 200) reports 310, 220, 100, 40.
        ClientToScreen(hwnd_, &origin);
        *left = origin.x;
        *top = origin.y;
        *width = r.width();
        *height = r.height();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE accNavigate(long, VARIANT, VARIANT* end) override {
        if (end) VariantInit(end);
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE accHitTest(long x, long y, VARIANT* out) override {
        if (!out) return E_POINTER;
        VariantInit(out);
        CControlUI* c = Control();
        CPaintManagerUI* pm = ManagerOf(hwnd_);
        if (!c || !pm) return CO_E_OBJNOTCONNECTED;
        POINT pt{x, y};
        ScreenToClient(hwnd_, &pt);
        // The hit moves upward past controls a reader does not know (role None), stopping at this
        // object's control or at the top.
        CControlUI* hit = pm->FindControlAt({pt.x, pt.y});
        // The nearest control a reader knows, and only inside this object.
        while (hit && hit != c && hit->GetParent() && RoleOf(*hit) == AccessibleRole::None) hit = hit->GetParent();
        // A hit outside this object's subtree is answered with S_FALSE, not with the other
        // control.
        bool inside = false;
        for (CControlUI* p = hit; p; p = p->GetParent())
            if (p == c) inside = true;
        if (!hit || !inside) return S_FALSE;
        if (hit == c) {
            out->vt = VT_I4;
            out->lVal = CHILDID_SELF;
        } else {
            out->vt = VT_DISPATCH;
            out->pdispVal = ObjectFor(hit);
        }
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override {
        CControlUI* c = Self(child);
        if (!c) return Missing(child);
        // Returns DISP_E_MEMBERNOTFOUND when the control has no action to perform.
        return DoDefaultAction(*c) ? S_OK : DISP_E_MEMBERNOTFOUND;
    }
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT, BSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT, BSTR) override { return E_NOTIMPL; }

private:
    ~ControlAccessible() = default;

    // The control this object stands for, while it is still in its window.
    CControlUI* Control() const {
        CPaintManagerUI* pm = ManagerOf(hwnd_);
        if (!pm) return nullptr;
        // Number 0 means the root. Other numbers are looked up and must still be in this window,
        // or the object counts as disconnected.
        CControlUI* c = id_ == 0 ? pm->GetRoot() : ControlOfAccessibleId(id_);
        return InTree(c, *pm) ? c : nullptr;
    }
    // The control for a call about CHILDID_SELF (children are objects of their own).
    CControlUI* Self(const VARIANT& child) const {
        // Any VARIANT other than a VT_I4 holding CHILDID_SELF yields null.
        if (child.vt != VT_I4 || child.lVal != CHILDID_SELF) return nullptr;
        return Control();
    }
    HRESULT Missing(const VARIANT& child) const {
        // A self request whose control is gone gets CO_E_OBJNOTCONNECTED; any other child argument
        // gets E_INVALIDARG.
        return child.vt == VT_I4 && child.lVal == CHILDID_SELF ? CO_E_OBJNOTCONNECTED : E_INVALIDARG;
    }
    template <typename Get>
    HRESULT Text(const VARIANT& child, BSTR* out, Get get) {
        if (!out) return E_POINTER;
        *out = nullptr;
        CControlUI* c = Self(child);
        if (!c) return Missing(child);
        *out = Bstr(get(*c));
        // Empty text returns S_FALSE with a null string.
        return *out ? S_OK : S_FALSE;
    }
    IDispatch* ObjectFor(CControlUI* c) const {
        CPaintManagerUI* pm = ManagerOf(hwnd_);
        // A null control or the root maps to number 0. The new object starts with one reference,
        // which passes to the caller.
        const bool root = !c || (pm && c == pm->GetRoot());
        return new ControlAccessible(hwnd_, root ? 0 : AccessibleIdOf(*c));
    }

    // Starts at 1: the creator holds the first reference and must Release it or hand it on.
    LONG refs_ = 1;
    HWND hwnd_;
    int id_;
};

} // namespace

LRESULT AccessibleClient(HWND hwnd, WPARAM wParam) {
    auto* root = new ControlAccessible(hwnd, 0);
    // LresultFromObject takes its own reference for the client. Releasing the creation reference
    // leaves the object alive only as long as the client holds it.
    const LRESULT result = LresultFromObject(__uuidof(IAccessible), wParam, root);
    root->Release();
    return result;
}

void RaiseAccessibleEvent(HWND hwnd, AccessibleEvent event, CControlUI& control) {
    // The child id is the negative accessible number, so a reader that asks the root's
    // get_accChild for it reaches the control.
    NotifyWinEvent(static_cast<DWORD>(event), hwnd, OBJID_CLIENT, -AccessibleIdOf(control));
}

} // namespace ui::win32
