var value = { user: "alice", id: 42, ratio: 0.25, ok: true, none: null, list: [1, "two", [3], {}],
  text: "quote \" backslash \\ tab \t newline \n ctrl \u0001 euro \u20ac", skip: undefined,
  when: { toJSON: function (key) { return "custom:" + key; } } };
print(JSON.stringify(value));
print(JSON.stringify(value, null, 2));
print(JSON.stringify(value, ["user", "list", "id"], "\t"));
print(JSON.stringify([undefined, function () {}, NaN, -Infinity, 1e21, new Boolean(false), new String("s")]));
print(JSON.stringify(value, function (k, v) { return typeof v === "number" ? v * 2 : v; }));
print(JSON.stringify("\u2028\u2029") + " " + JSON.stringify(undefined) + " " + JSON.stringify(7));
var back = JSON.parse('{"a":[1,2,{"b":"\\u0041\\n"}],"c":-1.5e2,"d":true,"e":null}');
print(back.a[2].b + "|" + back.c + "|" + back.d + "|" + back.e + "|" + back.a.length);
print(JSON.parse('[1,2,3]', function (k, v) { return typeof v === "number" ? v + 1 : v; }).join(","));
var bad = ["{a:1}", "[1,]", "", "{\"x\":1}x", "alert(1)"];
for (var i = 0; i < bad.length; i++) {
  try { JSON.parse(bad[i]); print("parsed " + bad[i]); } catch (e) { print(e.name + " " + bad[i]); }
}
