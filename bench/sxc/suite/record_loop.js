// Property-heavy: records read and written through members, as form and cookie code does.
var records = [];
for (var i = 0; i < 200; i++) records[i] = {id: i, name: 'n' + i, total: 0, count: 0};
for (var round = 0; round < 100; round++) {
  for (var j = 0; j < records.length; j++) {
    var r = records[j];
    r.total = r.total + r.id * 2;
    r.count++;
  }
}
var sum = 0;
for (var k = 0; k < records.length; k++) sum += records[k].total + records[k].count;
print(sum);
print(records[199].name);
