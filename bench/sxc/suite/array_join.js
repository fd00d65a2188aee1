var a = new Array();
for (var i = 0; i < 2000; i++) { a[i] = i; }
var t = a.join(",");
print(t.length);
