function Counter() { this.count = 0; this.step = 2; }
var c = new Counter();
for (var i = 0; i < 200000; i++) { c.count = c.count + c.step; }
print(c.count);
