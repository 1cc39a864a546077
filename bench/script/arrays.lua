local a = {}
local i = 0
while i < 1000000 do
    a[#a + 1] = i % 1000
    i = i + 1
end
local sum = 0
i = 1
while i <= 1000000 do
    sum = sum + a[i]
    i = i + 1
end
while #a > 0 do a[#a] = nil end
return sum
