var C = Cookies;
print(C.set("session", "a1b2 c3;d4"));
print(C.set("user name", "p\u00e4ss", { path: "/mail", domain: "example.org", secure: true }));
print(C.set("prefs", { lang: "de", list: [1, 2] }));
print(C.set("when", "x", { expires: { toUTCString: function () { return "Thu, 01 May 2008 12:00:00 GMT"; } } }));
C.defaults = { path: "/webmail" };
print(C.set("k(1)", "v#$&+:<>=/?@[]^`{}|"));
document.cookie = 'session=a1b2%20c3%3Bd4; user%20name=p%C3%A4ss; prefs={"lang":"de","list":[1,2]}; q="quoted"; empty=; bad=%E0%A4%A';
print(C.get("session") + "|" + C.get("user name") + "|" + C.get("q") + "|" + C.get("empty") + "|" + C.get("missing"));
var all = C.get(), names = [];
for (var k in all) { names.push(k + "=" + all[k]); }
print(names.join(" ; "));
print(C.getJSON("prefs").list[1] + " " + C.getJSON("q") + " " + typeof C.getJSON());
var raw = C.withConverter(function (value, name) { return name === "q" ? value.toUpperCase() : undefined; });
print(raw.get("q") + " " + raw.get("session"));
var mine = C.noConflict();
print((mine === C) + " " + typeof window.Cookies);
